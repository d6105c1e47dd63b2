#pragma once

#include <cstdint>

namespace zalvek {

// Signed fixed-point number with four decimals: the stored integer is the value times 10000.
struct Fixed4 {
  static constexpr std::int64_t scale = 10000;

  std::int64_t stored = 0;

  static constexpr Fixed4 fromStored(std::int64_t s) { return Fixed4{s}; }
  // The value -1 that marks a faulted measurement.
  static constexpr Fixed4 faultValue() { return Fixed4{-scale}; }

  friend constexpr bool operator==(Fixed4, Fixed4) = default;
};

}  // namespace zalvek
