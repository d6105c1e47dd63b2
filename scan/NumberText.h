#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/Fixed4.h"

namespace zalvek {

// A Fixed4 in full: "-" when negative, the integer part without leading zeros or thousands
// separators, then the separator and the decimals without trailing zeros when there are any.
// No rounding, no exponent: 18,6 and 950, never 18,60 or 950,0000.
std::string Fixed4Text(Fixed4 v, std::string_view separator);

// Decimal digits, "-" first when negative, no thousands separator.
std::string integerText(std::int32_t v);

}  // namespace zalvek
