#pragma once

#include <cstdint>

#include "scan/Uint128.h"

namespace zalvek {

// Binary floating point with a 64-bit significand and the exponent range of the x87 extended
// format, rounding every result to nearest with ties to even. All arithmetic is done on integers,
// so every platform gives the same bits whatever its own `long double` is.
//
// Value = (negative ? -1 : 1) * significand * 2^(exponent - 63). A normal value has the top bit of
// its significand set; below 2^-16382 the significand loses leading bits (gradual underflow).
class Extended {
 public:
  static constexpr int minExponent = -16382;  // of the smallest normal value, 2^-16382
  static constexpr int maxExponent = 16383;   // values stay below 2^16384

  constexpr Extended() = default;

  static Extended fromInt64(std::int64_t v);
  static Extended fromUint64(std::uint64_t v);
  // The nearest value to digits * 10^power10, for power10 in -19..19.
  static Extended nearestDecimal(std::uint64_t digits, int power10);
  // Builds a value from its parts, as they are: for tests.
  static Extended fromParts(bool negative, int exponent, std::uint64_t significand);

  friend Extended operator*(const Extended& a, const Extended& b);
  // Faults: "Division flottante par zéro" for x/0 with x not 0, "Opération flottante incorrecte"
  // for 0/0.
  friend Extended operator/(const Extended& a, const Extended& b);

  // Rounds to an integer, halves to the even one; "Opération flottante incorrecte" outside int64.
  std::int64_t roundHalfEven() const;

  bool isZero() const { return significand_ == 0; }
  bool negative() const { return negative_; }
  int exponent() const { return exponent_; }
  std::uint64_t significand() const { return significand_; }

  friend bool operator==(const Extended&, const Extended&) = default;

 private:
  // Rounds sign * m * 2^(e - 127), with the bits below m summarised in `sticky`, to 64 bits.
  static Extended round(bool negative, int e, Uint128 m, bool sticky);

  bool negative_ = false;
  int exponent_ = 0;
  std::uint64_t significand_ = 0;
};

}  // namespace zalvek
