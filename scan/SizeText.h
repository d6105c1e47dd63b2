#pragma once

#include <string>
#include <string_view>

#include "scan/Fixed4.h"

namespace zalvek {

// Byte counts up to this show no size text; up to gigabyteFrom they show megabytes.
inline constexpr Fixed4 megabyteFrom = Fixed4::fromStored(1'000'000 * Fixed4::scale);
inline constexpr Fixed4 gigabyteFrom = Fixed4::fromStored(1'000'000'000 * Fixed4::scale);

// The figure of a byte count: b x 0.95 / 10^6 for counts up to 10^9 bytes, b x 0.93 / 10^9
// above, to four decimals. Worked on the stored integer as stored x 0.000001 x 0.95 (or
// x 0.000000001 x 0.93), left to right with 64-bit significands, then rounded with halves to even.
Fixed4 sizeFigure(Fixed4 b);

// Nothing up to 10^6 bytes; otherwise the figure, "Mo (" or "Go (", the byte count and `closing`.
std::string sizeText(Fixed4 b, std::string_view closing, std::string_view separator);

}  // namespace zalvek
