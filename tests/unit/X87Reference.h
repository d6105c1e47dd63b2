#pragma once

// The x87 extended format of x86-64 Linux as an independent reference for our integer-only
// floating point: its `long double` has the same 64-bit significand and exponent range, and
// rounds to nearest with ties to even by default.
#if defined(__x86_64__) && !defined(_WIN32)
#define ZALVEK_X87_REFERENCE 1

#include <cfenv>
#include <cfloat>
#include <cmath>

#include "scan/Extended.h"

static_assert(LDBL_MANT_DIG == 64, "the reference needs the 64-bit significand of the x87");

namespace zalvek::test {

inline long double toLongDouble(const Extended& x) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(x.significand()), x.exponent() - 63);
  return x.negative() ? -magnitude : magnitude;
}

// Round-to-nearest is the x87 default; set it anyway so that a stray mode cannot skew the check.
inline void useNearestRounding() {
  std::fesetround(FE_TONEAREST);
}

}  // namespace zalvek::test

#endif
