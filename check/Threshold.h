#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check/DriveReading.h"

namespace zalvek {

// A level of free space, in percent and in bytes. A drive is below it when it is below every part
// given ("10% and 50 GB": below 10 % free and below 50 GiB free), never when no part is given.
struct Threshold {
  std::optional<int> percent;          // 0 to 100
  std::optional<std::uint64_t> bytes;  // free bytes

  bool given() const { return percent || bytes; }
  friend bool operator==(const Threshold&, const Threshold&) = default;
};

// Adds one part written as on the command line: "10%" (a whole percent, 0 to 100), "20G" or
// "20GiB" (binary units K, M, G, T, P), "50GB" (decimal units kB, MB, GB, TB, PB), or a plain
// count of bytes. Throws std::invalid_argument with a French message when the text is not one,
// or when the threshold already has a part of that kind.
void addThresholdPart(Threshold& threshold, std::string_view text);

// Whether a measured drive is below the threshold. The percent part is the window's own test:
// the used share 100 - FreeRate, held within 0 to 100 as the bar holds it, above 100 - percent.
bool isBelow(const Threshold& threshold, const DriveReading& drive);

// The free byte count below which the drive is below the threshold, for performance data: the
// smaller of the byte part and the percent part's share of the total (rounded up, so that "free
// below it" is exact); nullopt when no part is given.
std::optional<std::uint64_t> freeBytesLimit(const Threshold& threshold, std::uint64_t totalBytes);

}  // namespace zalvek
