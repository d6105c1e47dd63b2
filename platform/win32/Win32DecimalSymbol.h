#pragma once

#include <string>

namespace zalvek {

// The user's decimal symbol from GetLocaleInfoA (LOCALE_SDECIMAL), in UTF-8; empty when it
// cannot be read.
std::string win32DecimalSymbol();

}  // namespace zalvek
