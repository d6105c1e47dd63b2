#pragma once

#include <string>
#include <string_view>

#include "toolkit/Colour.h"

namespace zalvek {

// The core's texts are UTF-8; windows take UTF-16 through the W functions.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);
// Text in a Windows code page (an A function's answer) as UTF-8.
std::string codePageToUtf8(std::string_view text, unsigned codePage);

// A design colour as GDI's COLORREF: both are 0x00BBGGRR; the desktop's window-text colour
// stands in for colours::windowText.
unsigned long toColorRef(Colour c);

}  // namespace zalvek
