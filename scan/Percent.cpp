/*
 * Derives the free percentage, its whole part and the bar position, each from the result before
 * it.
 */
#include "scan/Percent.h"

#include <limits>

#include "scan/ArithmeticFaults.h"
#include "scan/Extended.h"
#include "toolkit/Fault.h"

namespace zalvek {

Real48 freePercent(Fixed4 freeBytes, Fixed4 totalBytes) {
  static const Extended hundred = Extended::fromInt64(100);
  // Both counts carry the same scale, so it cancels out: stored 250 over 1000 gives 0.25, then 25.
  const Extended share =
      Extended::fromInt64(freeBytes.stored) / Extended::fromInt64(totalBytes.stored);
  return Real48::fromExtended(share * hundred);
}

std::int32_t freeRate(Real48 freePercent) {
  return freePercent.truncToInt32();
}

std::int32_t barPosition(std::int32_t freeRate) {
  // Worked in 64 bits, as 100 less a very negative rate overflows int32.
  const std::int64_t difference = std::int64_t{100} - freeRate;
  if (difference < std::numeric_limits<std::int32_t>::min() ||
      difference > std::numeric_limits<std::int32_t>::max()) {
    throw Fault(faults::integerOverflow);
  }
  return static_cast<std::int32_t>(difference);
}

}  // namespace zalvek
