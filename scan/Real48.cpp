/*
 * Converts an Extended to a 48-bit real, and that real to an int32, its raw bytes or a double.
 * Rounding to 40 bits and the exponent range check happen once, in fromExtended; the numeric
 * conversions then put back the leading 1 that is not stored. Zero has no leading 1, so they test
 * for it first.
 */
#include "scan/Real48.h"

#include <bit>
#include <cmath>
#include <limits>

#include "scan/ArithmeticFaults.h"
#include "toolkit/Fault.h"

namespace zalvek {

namespace {

constexpr std::uint64_t leadingOne = std::uint64_t{1} << Real48::fractionBits;

}  // namespace

Real48 Real48::fromExtended(const Extended& x) {
  Real48 r;
  if (x.isZero()) return r;
  // Normalise (an Extended below 2^-16382 has leading zeros), then keep the top 40 bits.
  const int lead = std::countl_zero(x.significand());
  const std::uint64_t significand = x.significand() << lead;
  int e = x.exponent() - lead;  // the value is 1.xxx * 2^e
  constexpr int dropped = 64 - (fractionBits + 1);
  std::uint64_t kept = significand >> dropped;
  const std::uint64_t rest = significand & ((std::uint64_t{1} << dropped) - 1);
  if (rest >= (std::uint64_t{1} << (dropped - 1))) {  // ties away from zero
    ++kept;
    // Rounding up forty 1 bits carries into a 41st, so the significand returns to 1.0 and the
    // exponent rises by one.
    if (kept == leadingOne << 1) {
      kept = leadingOne;
      ++e;
    }
  }
  // Tested after rounding, since the carry can lift a value just under 2^-128 into range.
  if (e + bias <= 0) return r;  // below 2^-128
  if (e + bias > 255) throw Fault(faults::floatOverflow);
  r.negative_ = x.negative();
  r.exponent_ = static_cast<std::uint8_t>(e + bias);
  r.fraction_ = kept - leadingOne;
  return r;
}

std::int32_t Real48::truncToInt32() const {
  if (isZero()) return 0;
  const int e = exponent_ - bias;
  if (e < 0) return 0;
  const std::uint64_t significand = fraction_ | leadingOne;
  // e above 31 means 2^32 or more, out of range whichever the sign.
  const std::uint64_t whole = e > 31 ? std::uint64_t{1} << 32 : significand >> (fractionBits - e);
  // The negative side reaches one further: a magnitude of 2^31 fits only as -2147483648.
  const std::uint64_t limit = negative_ ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (whole > limit) throw Fault(faults::invalidOperation);
  const auto magnitude = static_cast<std::int64_t>(whole);
  return static_cast<std::int32_t>(negative_ ? -magnitude : magnitude);
}

std::array<std::uint8_t, 6> Real48::bytes() const {
  std::array<std::uint8_t, 6> b{};
  b[0] = exponent_;
  const std::uint64_t high = fraction_ | (negative_ ? leadingOne : 0);  // sign takes bit 39
  for (int i = 0; i < 5; ++i) b[1 + i] = static_cast<std::uint8_t>(high >> (8 * i));
  return b;
}

double Real48::toDouble() const {
  if (isZero()) return 0.0;
  // The significand is an integer scaled by 2^39, hence the 39 taken off the exponent. Its 40 bits
  // fit a double exactly.
  const double magnitude =
      std::ldexp(static_cast<double>(fraction_ | leadingOne), exponent_ - bias - fractionBits);
  return negative_ ? -magnitude : magnitude;
}

}  // namespace zalvek
