#include "scan/Extended.h"

#include <bit>
#include <stdexcept>

#include "scan/ArithmeticFaults.h"
#include "toolkit/Fault.h"

namespace zalvek {

namespace {

constexpr Uint128 one = 1;

// Shifts right, folding the bits shifted out into the sticky flag.
Uint128 shiftRightSticky(Uint128 m, int by, bool& sticky) {
  if (by <= 0) return m;
  if (by >= 128) {
    sticky = sticky || m != 0;
    return 0;
  }
  sticky = sticky || (m & ((one << by) - 1)) != 0;
  return m >> by;
}

// Significand with its top bit set and the exponent that goes with it.
struct Normal {
  int exponent;
  std::uint64_t significand;
};

Normal normalise(const Extended& x) {
  const int shift = std::countl_zero(x.significand());
  return {x.exponent() - shift, x.significand() << shift};
}

}  // namespace

Extended Extended::fromParts(bool negative, int exponent, std::uint64_t significand) {
  Extended x;
  x.negative_ = negative;
  x.exponent_ = significand == 0 ? 0 : exponent;
  x.significand_ = significand;
  return x;
}

Extended Extended::round(bool negative, int e, Uint128 m, bool sticky) {
  if (m == 0) return fromParts(negative, 0, 0);
  const int lead = countLeadingZeros(m);
  m <<= lead;
  e -= lead;
  if (e < minExponent) {
    m = shiftRightSticky(m, minExponent - e, sticky);
    e = minExponent;
  }
  auto high = static_cast<std::uint64_t>(m >> 64);
  const auto low = static_cast<std::uint64_t>(m);
  const bool roundBit = (low >> 63) != 0;
  sticky = sticky || (low << 1) != 0;
  if (roundBit && (sticky || (high & 1) != 0)) {
    ++high;
    if (high == 0) {  // carried out of the top bit
      high = std::uint64_t{1} << 63;
      ++e;
    }
  }
  if (e > maxExponent) throw Fault(faults::floatOverflow);
  return fromParts(negative, e, high);
}

Extended Extended::fromUint64(std::uint64_t v) {
  return round(false, 63, Uint128{v} << 64, false);
}

Extended Extended::fromInt64(std::int64_t v) {
  const std::uint64_t magnitude =
      v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  Extended x = fromUint64(magnitude);
  x.negative_ = v < 0;
  return x;
}

Extended Extended::nearestDecimal(std::uint64_t digits, int power10) {
  if (power10 < -19 || power10 > 19) throw std::out_of_range("Extended::nearestDecimal");
  std::uint64_t scale = 1;
  for (int i = 0; i < (power10 < 0 ? -power10 : power10); ++i) scale *= 10;
  // One rounding of an exact quotient or an exact product (at most 64 + 64 bits).
  if (power10 < 0) return fromUint64(digits) / fromUint64(scale);
  return round(false, 127, Uint128{digits} * scale, false);
}

Extended operator*(const Extended& a, const Extended& b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.isZero() || b.isZero()) return Extended::fromParts(negative, 0, 0);
  const Normal x = normalise(a);
  const Normal y = normalise(b);
  // x * y = (xs * ys) * 2^(xe + ye - 126), and round() counts from bit 127.
  return Extended::round(negative, x.exponent + y.exponent + 1,
                         Uint128{x.significand} * y.significand, false);
}

Extended operator/(const Extended& a, const Extended& b) {
  const bool negative = a.negative_ != b.negative_;
  if (b.isZero()) {
    throw Fault(a.isZero() ? faults::invalidOperation : faults::divisionByZero);
  }
  if (a.isZero()) return Extended::fromParts(negative, 0, 0);
  const Normal x = normalise(a);
  const Normal y = normalise(b);
  // Scale the dividend so that the first quotient word has its top bit set, then take a second
  // word from the remainder: 128 quotient bits and a sticky remainder are plenty for one rounding.
  const bool smaller = x.significand < y.significand;
  const Uint128 dividend = Uint128{x.significand} << (smaller ? 64 : 63);
  const Uint128 first = dividend / y.significand;
  const Uint128 rest = (dividend % y.significand) << 64;
  const Uint128 second = rest / y.significand;
  const bool sticky = rest % y.significand != 0;
  const int e = x.exponent - y.exponent - (smaller ? 1 : 0);
  return Extended::round(negative, e, (first << 64) | second, sticky);
}

std::int64_t Extended::roundHalfEven() const {
  if (isZero() || exponent_ < -1) return 0;  // below one half
  if (exponent_ > 63) throw Fault(faults::invalidOperation);
  // Integer part and the fraction as a 128-bit fixed point with 64 fraction bits.
  const Uint128 fixed = Uint128{significand_} << (exponent_ + 1);  // value * 2^64
  Uint128 whole = fixed >> 64;
  const auto fraction = static_cast<std::uint64_t>(fixed);
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (fraction > half || (fraction == half && (whole & 1) != 0)) ++whole;
  const Uint128 limit = negative_ ? (one << 63) : (one << 63) - 1;
  if (whole > limit) throw Fault(faults::invalidOperation);
  const auto magnitude = static_cast<std::uint64_t>(whole);
  return negative_ ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                   : static_cast<std::int64_t>(magnitude);
}

}  // namespace zalvek
