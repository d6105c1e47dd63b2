#pragma once

#include <bit>
#include <cstdint>

namespace zalvek {

// Exact products and quotients of 64-bit numbers.
#if defined(__SIZEOF_INT128__)

// GCC and Clang have the type on 64-bit targets; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Uint128;

// std::countl_zero does not take the 128-bit type.
inline int countLeadingZeros(Uint128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

#else

// 32-bit targets lack the type: two 64-bit halves with the operations the arithmetic uses, each
// giving the same bits as the built-in type (modulo 2^128).
class Uint128 {
 public:
  constexpr Uint128() = default;
  constexpr Uint128(std::uint64_t v) : low_(v) {}  // NOLINT: converts like the built-in type
  constexpr explicit operator std::uint64_t() const { return low_; }

  friend constexpr bool operator==(Uint128 a, Uint128 b) = default;
  friend constexpr bool operator<(Uint128 a, Uint128 b) {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(Uint128 a, Uint128 b) { return b < a; }
  friend constexpr bool operator<=(Uint128 a, Uint128 b) { return !(b < a); }
  friend constexpr bool operator>=(Uint128 a, Uint128 b) { return !(a < b); }

  friend constexpr Uint128 operator|(Uint128 a, Uint128 b) {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr Uint128 operator&(Uint128 a, Uint128 b) {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr Uint128 operator+(Uint128 a, Uint128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
  }
  friend constexpr Uint128 operator-(Uint128 a, Uint128 b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
  }
  friend constexpr Uint128 operator<<(Uint128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {a.low_ << (n - 64), 0};
    return {(a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n};
  }
  friend constexpr Uint128 operator>>(Uint128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {0, a.high_ >> (n - 64)};
    return {a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n))};
  }
  friend constexpr Uint128 operator*(Uint128 a, Uint128 b) {
    // The low 64 bits of each cross product and the full product of the low halves.
    const std::uint64_t a0 = a.low_ & 0xFFFFFFFFu, a1 = a.low_ >> 32;
    const std::uint64_t b0 = b.low_ & 0xFFFFFFFFu, b1 = b.low_ >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    const std::uint64_t low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    const std::uint64_t high =
        p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32) + a.high_ * b.low_ + a.low_ * b.high_;
    return {high, low};
  }

  Uint128& operator<<=(int n) { return *this = *this << n; }
  Uint128& operator++() { return *this = *this + 1; }

  friend constexpr int countLeadingZeros(Uint128 v) {
    return v.high_ != 0 ? std::countl_zero(v.high_) : 64 + std::countl_zero(v.low_);
  }

 private:
  constexpr Uint128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

struct Uint128Division {
  Uint128 quotient;
  Uint128 remainder;
};

// Long division, one bit at a time (the scan divides a handful of times per drive).
constexpr Uint128Division divide(Uint128 a, Uint128 b) {
  Uint128Division d;
  for (int bit = 127 - countLeadingZeros(a); bit >= 0; --bit) {
    d.remainder = (d.remainder << 1) | ((a >> bit) & 1);
    d.quotient = d.quotient << 1;
    if (d.remainder >= b) {
      d.remainder = d.remainder - b;
      d.quotient = d.quotient | 1;
    }
  }
  return d;
}

constexpr Uint128 operator/(Uint128 a, Uint128 b) {
  return divide(a, b).quotient;
}
constexpr Uint128 operator%(Uint128 a, Uint128 b) {
  return divide(a, b).remainder;
}

#endif

}  // namespace zalvek
