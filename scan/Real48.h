#pragma once

#include <array>
#include <cstdint>

#include "scan/Extended.h"

namespace zalvek {

// The 48-bit real that holds a drive's free percentage: a sign bit, an 8-bit exponent with bias
// 129 (0 stands for zero) and a 40-bit significand whose leading 1 is not stored.
// Value = sign * 2^(exponent - 129) * 1.fraction.
class Real48 {
 public:
  static constexpr int bias = 129;
  static constexpr int fractionBits = 39;

  constexpr Real48() = default;

  // Rounds to 40 significant bits, to nearest with ties away from zero. Results below 2^-128
  // become zero; 2^127 and above raise "Débordement flottant".
  static Real48 fromExtended(const Extended& x);

  // Truncates toward zero; "Opération flottante incorrecte" outside the int32 range.
  std::int32_t truncToInt32() const;

  // The stored layout: byte 0 the exponent, bytes 1 to 5 the fraction from its lowest bits up,
  // the sign in the top bit of byte 5.
  std::array<std::uint8_t, 6> bytes() const;
  double toDouble() const;

  bool isZero() const { return exponent_ == 0; }
  bool negative() const { return negative_; }

  friend bool operator==(const Real48&, const Real48&) = default;

 private:
  bool negative_ = false;
  std::uint8_t exponent_ = 0;   // biased; 0 for zero
  std::uint64_t fraction_ = 0;  // the 39 stored bits
};

}  // namespace zalvek
