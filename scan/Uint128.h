#pragma once

#include <bit>
#include <cstdint>

namespace zalvek {

// Exact products and quotients of 64-bit numbers. GCC and Clang (also mingw-w64) have the type;
// __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Uint128;

// std::countl_zero does not take the 128-bit type.
inline int countLeadingZeros(Uint128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

}  // namespace zalvek
