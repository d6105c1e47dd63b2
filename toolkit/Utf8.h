#pragma once

#include <cstddef>
#include <string_view>

namespace zalvek {

// Number of characters (code points) in UTF-8 text.
inline std::size_t utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace zalvek
