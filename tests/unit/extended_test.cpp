/*
 * Tests the software arithmetic that reproduces the x87 80-bit format: conversion, product,
 * quotient, rounding to integers and the faults they raise. Values are compared by sign, exponent
 * and 64-bit significand, so a single wrong bit fails. Fixed tables hold the edges worked out by
 * hand. Where ZALVEK_X87_REFERENCE is defined, random operands are also run through long double,
 * and both results must be equal.
 */
#include "scan/Extended.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "X87Reference.h"
#include "scan/ArithmeticFaults.h"
#include "toolkit/Fault.h"

namespace zalvek {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

// The leading bit of a significand, worth 1: a value is significand / 2^63 * 2^exponent. So top
// alone is 1.0, and 3 = 1.5 * 2^1 is top | top >> 1 with exponent 1.
constexpr std::uint64_t top = std::uint64_t{1} << 63;

Extended integer(std::int64_t v) {
  return Extended::fromInt64(v);
}

TEST(Extended, IntegersAreExact) {
  struct Case {
    std::int64_t value;
    bool negative;
    int exponent;
    std::uint64_t significand;
  };
  // The largest int64 is 63 one bits, moved up by one place to set the leading bit, hence exponent
  // 62. The smallest has magnitude 2^63, which int64 cannot hold as a positive number, so the
  // conversion must not simply negate it.
  const Case cases[] = {
      {1, false, 0, top},
      {-1, true, 0, top},
      {3, false, 1, top | top >> 1},
      {std::numeric_limits<std::int64_t>::max(), false, 62, ~std::uint64_t{0} << 1},
      {std::numeric_limits<std::int64_t>::min(), true, 63, top},
  };
  for (const Case& c : cases) {
    const Extended x = integer(c.value);
    EXPECT_EQ(x.negative(), c.negative) << c.value;
    EXPECT_EQ(x.exponent(), c.exponent) << c.value;
    EXPECT_EQ(x.significand(), c.significand) << c.value;
    EXPECT_EQ(x.roundHalfEven(), c.value);
  }
  EXPECT_TRUE(integer(0).isZero());
  EXPECT_EQ(Extended::fromUint64(~std::uint64_t{0}).significand(), ~std::uint64_t{0});
}

// The constants of the size figures and the percentage, as the x87 rounds the decimals.
TEST(Extended, DecimalConstantsAreTheNearestValues) {
  struct Case {
    std::uint64_t digits;
    int power10;
    int exponent;
    std::uint64_t significand;
  };
  // Each value is digits * 10^power10, rounded to 64 bits. For 0.93 the hex digits run EE147A...,
  // and the first one cut off is E, so the last kept A becomes B; for 0.95 the first one cut off
  // is 3 and nothing changes.
  const Case cases[] = {
      {1, -6, -20, 0x8637BD05AF6C69B6},  // 0.000001
      {1, -9, -30, 0x89705F4136B4A597},  // 0.000000001
      {95, -2, -1, 0xF333333333333333},  // 0.95
      {93, -2, -1, 0xEE147AE147AE147B},  // 0.93 (rounded up)
      {1, 2, 6, 0xC800000000000000},     // 100
  };
  for (const Case& c : cases) {
    const Extended x = Extended::nearestDecimal(c.digits, c.power10);
    EXPECT_EQ(x.exponent(), c.exponent) << c.digits << "e" << c.power10;
    EXPECT_EQ(x.significand(), c.significand) << c.digits << "e" << c.power10;
  }
#ifdef ZALVEK_X87_REFERENCE
  EXPECT_EQ(test::toLongDouble(Extended::nearestDecimal(1, -6)), 0.000001L);
  EXPECT_EQ(test::toLongDouble(Extended::nearestDecimal(1, -9)), 0.000000001L);
  EXPECT_EQ(test::toLongDouble(Extended::nearestDecimal(95, -2)), 0.95L);
  EXPECT_EQ(test::toLongDouble(Extended::nearestDecimal(93, -2)), 0.93L);
#endif
}

TEST(Extended, ProductsRoundTiesToEven) {
  // (2^63 + 1) * 3 and (2^63 + 3) * 3 need 65 bits and end exactly half-way between two values.
  const Extended up = Extended::fromUint64(top + 1) * integer(3);
  EXPECT_EQ(up.exponent(), 64);
  // The exact product is 3 * 2^63 + 3; halved to fit 64 bits it ends in 1.5, a tie between 1 and
  // 2, and the even 2 is taken.
  EXPECT_EQ(up.significand(), 3 * (top >> 1) + 2);  // even neighbour above
  const Extended down = Extended::fromUint64(top + 3) * integer(3);
  // Here 9 halved is 4.5, and the even neighbour is 4. Rounding ties upwards would pass the first
  // case but fail this one.
  EXPECT_EQ(down.significand(), 3 * (top >> 1) + 4);  // even neighbour below
  EXPECT_TRUE((integer(-5) * integer(7)).negative());
  EXPECT_TRUE((integer(0) * integer(7)).isZero());
}

TEST(Extended, QuotientsAreRoundedOnce) {
  EXPECT_EQ((integer(10) / integer(4)).roundHalfEven(), 2);  // 2.5 exactly
  // -3.5 lies between -3 and -4 and goes to the even one, so the sign plays no part.
  EXPECT_EQ((integer(-7) / integer(2)).roundHalfEven(), -4);
  const Extended third = integer(1) / integer(3);
  EXPECT_EQ(third.exponent(), -2);
  EXPECT_EQ(third.significand(), 0xAAAAAAAAAAAAAAAB);  // 0.0101... rounded up
  EXPECT_TRUE((integer(0) / integer(-3)).isZero());
}

// A nonzero number over zero and zero over zero are different faults with different messages, so
// zero divisors must be told apart by the dividend.
TEST(Extended, DivisionByZeroFaults) {
  EXPECT_THAT([] { (void)(integer(1) / integer(0)); },
              ThrowsMessage<Fault>(StrEq(faults::divisionByZero)));
  EXPECT_THAT([] { (void)(integer(-1) / integer(0)); },
              ThrowsMessage<Fault>(StrEq(faults::divisionByZero)));
  EXPECT_THAT([] { (void)(integer(0) / integer(0)); },
              ThrowsMessage<Fault>(StrEq(faults::invalidOperation)));
}

TEST(Extended, OverflowFaultsAndUnderflowDoesNot) {
  const Extended largest = Extended::fromParts(false, Extended::maxExponent, ~std::uint64_t{0});
  EXPECT_NO_THROW((void)(largest * integer(1)));
  // Doubling 2^maxExponent needs an exponent one too high; the largest value times 1, just above,
  // must still pass.
  EXPECT_THAT([] { (void)(Extended::fromParts(false, Extended::maxExponent, top) * integer(2)); },
              ThrowsMessage<Fault>(StrEq(faults::floatOverflow)));
  EXPECT_THAT(
      [] {
        (void)(Extended::fromParts(false, 10000, top) / Extended::fromParts(false, -10000, top));
      },
      ThrowsMessage<Fault>(StrEq(faults::floatOverflow)));

  const Extended tiny = Extended::fromParts(false, -9000, top);
  // 2^-18000 lies below even the smallest denormal, so the result is zero and no fault is raised.
  const Extended vanished = tiny * tiny;
  EXPECT_TRUE(vanished.isZero());
  // Gradual underflow: 2^-16400 keeps a significand of fewer bits at the lowest exponent.
  const Extended denormal = Extended::fromParts(false, -7400, top) * tiny;
  EXPECT_EQ(denormal.exponent(), Extended::minExponent);
  // 2^-16400 is 18 places below the lowest exponent, -16382, so the significand moves right by 18
  // and loses its leading bit.
  EXPECT_EQ(denormal.significand(), top >> 18);
}

TEST(Extended, RoundHalfEven) {
  struct Case {
    std::int64_t numerator;
    std::int64_t denominator;
    std::int64_t rounded;
  };
  // Halves go to the even neighbour on either side of zero: 1/2 gives 0, 3/2 gives 2, -5/2 gives
  // -2. 49999/100000 is just under a half and must not be rounded up in two steps.
  const Case cases[] = {
      {1, 2, 0},        {3, 2, 2},          {5, 2, 2},       {-1, 2, 0},  {-3, 2, -2},
      {-5, 2, -2},      {1, 3, 0},          {2, 3, 1},       {-2, 3, -1}, {7, 1, 7},
      {9999, 10000, 1}, {49999, 100000, 0}, {1, 1 << 30, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((integer(c.numerator) / integer(c.denominator)).roundHalfEven(), c.rounded)
        << c.numerator << "/" << c.denominator;
  }
  // 2^63 - 1/2 goes to the even 2^63, which int64 cannot hold; its negative can.
  const Extended justBelow = Extended::fromUint64(~std::uint64_t{0}) / integer(2);
  EXPECT_THAT([] { (void)(Extended::fromUint64(~std::uint64_t{0}) / integer(2)).roundHalfEven(); },
              ThrowsMessage<Fault>(StrEq(faults::invalidOperation)));
  // -(2^63 - 1/2) rounds to -2^63, the smallest int64, so the range check must take the sign into
  // account.
  EXPECT_EQ((justBelow * integer(-1)).roundHalfEven(), std::numeric_limits<std::int64_t>::min());
  EXPECT_THAT([] { (void)Extended::fromParts(false, 200, top).roundHalfEven(); },
              ThrowsMessage<Fault>(StrEq(faults::invalidOperation)));
}

#ifdef ZALVEK_X87_REFERENCE

// Random operands over a wide span of exponents, down into gradual underflow.
class ExtendedAgainstX87 : public testing::Test {
 protected:
  // Both the long double operations and nearbyint follow the current rounding mode, so it is set
  // before each test.
  void SetUp() override { test::useNearestRounding(); }

  Extended draw(int lowestExponent, int highestExponent) {
    std::uniform_int_distribution<int> exponent(lowestExponent, highestExponent);
    // Setting the leading bit makes every operand normal and nonzero, so the quotients never
    // divide by zero. The mask below shifts by at most 63 and so keeps that bit.
    std::uint64_t significand = bits_(random_) | top;
    // Short significands make exact results and ties common.
    if (random_() % 3 == 0) significand &= ~std::uint64_t{0} << (random_() % 64);
    return Extended::fromParts(random_() % 2 == 0, exponent(random_), significand);
  }

  // The fixed seed starts afresh for each test, since googletest builds a new fixture every time;
  // a failing index can thus be run again.
  std::mt19937_64 random_{20240611};
  std::uniform_int_distribution<std::uint64_t> bits_;
};

TEST_F(ExtendedAgainstX87, Products) {
  for (int i = 0; i < 200000; ++i) {
    // One round in ten has exponents adding up to between -18500 and -14000, which covers normal
    // results, denormals and zero.
    const bool deep = i % 10 == 0;
    const Extended a = deep ? draw(-9000, -7000) : draw(-60, 60);
    const Extended b = deep ? draw(-9500, -7000) : draw(-60, 60);
    const long double expected = test::toLongDouble(a) * test::toLongDouble(b);
    ASSERT_EQ(test::toLongDouble(a * b), expected) << i;
  }
}

TEST_F(ExtendedAgainstX87, Quotients) {
  for (int i = 0; i < 200000; ++i) {
    const bool deep = i % 10 == 0;
    // Subtracting up to 300 from these exponents takes the quotient across -16382, into gradual
    // underflow.
    const Extended a = deep ? draw(-16300, -16000) : draw(-60, 60);
    const Extended b = deep ? draw(0, 300) : draw(-60, 60);
    const long double expected = test::toLongDouble(a) / test::toLongDouble(b);
    ASSERT_EQ(test::toLongDouble(a / b), expected) << i;
  }
}

TEST_F(ExtendedAgainstX87, RoundingToIntegers) {
  for (int i = 0; i < 100000; ++i) {
    // Exponents up to 61 keep the rounded value within int64; those from -2 give values around one
    // half, where rounding to 0 or 1 is decided.
    const Extended a = draw(-2, 61);
    ASSERT_EQ(a.roundHalfEven(), static_cast<std::int64_t>(std::nearbyint(test::toLongDouble(a))))
        << i;
  }
}

#endif

}  // namespace
}  // namespace zalvek
