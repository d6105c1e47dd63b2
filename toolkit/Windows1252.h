#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zalvek {

// Windows code page 1252, the single-byte Western European text of the platform's "A" calls.
// The standard library has no converter for it, and the core may not use the platform's.

// UTF-8 to Windows-1252, one byte per character. A character the code page does not have, and
// a byte that is not valid UTF-8, become "?", as the platform's own conversion does by default.
std::string toWindows1252(std::string_view utf8);

// The first `count` characters of UTF-8 text, counted as toWindows1252 counts them: each
// becomes one byte there (an invalid byte counts as one character).
std::string_view firstCharacters(std::string_view utf8, std::size_t count);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined stand for the control
// characters of the same number, as the platform maps them.
std::string fromWindows1252(std::string_view bytes);

}  // namespace zalvek
