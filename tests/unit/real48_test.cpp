#include "scan/Real48.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "scan/ArithmeticFaults.h"
#include "scan/Extended.h"
#include "toolkit/Fault.h"

namespace zalvek {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

constexpr std::uint64_t top = std::uint64_t{1} << 63;

// 1.xxx * 2^exponent with the given significand bits below the leading one.
Real48 real(bool negative, int exponent, std::uint64_t significand) {
  return Real48::fromExtended(Extended::fromParts(negative, exponent, significand));
}

Real48 decimal(std::uint64_t digits, int power10) {
  return Real48::fromExtended(Extended::nearestDecimal(digits, power10));
}

using Bytes = std::array<std::uint8_t, 6>;

TEST(Real48, StoredLayout) {
  EXPECT_EQ(Real48{}.bytes(), (Bytes{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(real(false, 0, top).bytes(), (Bytes{0x81, 0, 0, 0, 0, 0}));    // 1
  EXPECT_EQ(real(true, 0, top).bytes(), (Bytes{0x81, 0, 0, 0, 0, 0x80}));  // -1
  EXPECT_EQ(decimal(1, 2).bytes(), (Bytes{0x87, 0, 0, 0, 0, 0x48}));       // 100
  EXPECT_EQ(decimal(5, -1).bytes(), (Bytes{0x80, 0, 0, 0, 0, 0}));         // 0.5
  // The lowest stored fraction bit sits in byte 1.
  EXPECT_EQ(real(false, 0, top | top >> 39).bytes(), (Bytes{0x81, 1, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(decimal(1, 2).toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(real(true, 0, top | top >> 1).toDouble(), -1.5);
}

TEST(Real48, RoundsToNearestWithTiesAwayFromZero) {
  struct Case {
    std::uint64_t significand;  // of a value between 1 and 2
    std::uint64_t expected;     // the significand kept, as the same 64-bit pattern
  };
  const std::uint64_t ulp = top >> 39;  // the last of the 40 bits
  const Case cases[] = {
      {top | ulp / 2, top | ulp},            // a tie goes away from zero, to the odd side
      {top | (ulp / 2 - 1), top},            // just below the tie
      {top | ulp | ulp / 2, top | 2 * ulp},  // a tie from an odd value
      {top | (ulp - 1), top | ulp},          // well above the tie
  };
  for (const Case& c : cases) {
    for (bool negative : {false, true}) {
      EXPECT_EQ(real(negative, 0, c.significand), real(negative, 0, c.expected))
          << std::hex << c.significand;
    }
  }
  // Rounding up out of the top bit moves to the next power of two.
  EXPECT_EQ(real(false, 3, ~std::uint64_t{0}), real(false, 4, top));
}

TEST(Real48, RangeEnds) {
  EXPECT_TRUE(real(false, -129, top).isZero());
  EXPECT_TRUE(real(true, -200, top).isZero());
  EXPECT_EQ(real(false, -128, top).bytes()[0], 1);
  const std::uint64_t all40 = ~std::uint64_t{0} << 24;
  EXPECT_EQ(real(false, 126, all40).bytes()[0], 255);
  EXPECT_THAT([] { real(false, 127, top); }, ThrowsMessage<Fault>(StrEq(faults::floatOverflow)));
  // Just below 2^127 but rounding up to it.
  EXPECT_THAT([&] { real(true, 126, all40 | std::uint64_t{1} << 23); },
              ThrowsMessage<Fault>(StrEq(faults::floatOverflow)));
}

TEST(Real48, TruncatesTowardZero) {
  struct Case {
    Real48 value;
    std::int32_t truncated;
  };
  const Case cases[] = {
      {decimal(379, -1), 37},
      {Real48::fromExtended(Extended::fromInt64(-379) / Extended::fromInt64(10)), -37},
      {decimal(9999, -4), 0},
      {real(true, -1, top), 0},
      {Real48{}, 0},
      {decimal(2147483647, 0), std::numeric_limits<std::int32_t>::max()},
      {real(false, 30, ~std::uint64_t{0} << 24), std::numeric_limits<std::int32_t>::max()},
      {real(true, 31, top), std::numeric_limits<std::int32_t>::min()},
      {real(true, 31, top | top >> 32), std::numeric_limits<std::int32_t>::min()},  // -2^31 - 0.5
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.truncToInt32(), c.truncated) << c.value.toDouble();
}

TEST(Real48, TruncationOutsideInt32Faults) {
  const Real48 outside[] = {
      real(false, 31, top),             // 2^31
      real(true, 31, top | top >> 31),  // -2^31 - 1
      real(false, 100, top),
      real(true, 126, top),
  };
  for (const Real48& r : outside) {
    EXPECT_THAT([&] { (void)r.truncToInt32(); },
                ThrowsMessage<Fault>(StrEq(faults::invalidOperation)))
        << r.toDouble();
  }
}

}  // namespace
}  // namespace zalvek
