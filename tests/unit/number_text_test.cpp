/*
 * Checks the decimal text of Fixed4 values and of 32-bit integers, up to both ends of their
 * ranges. Each Fixed4 case gives the raw stored number, ten thousand to the unit, and is formatted
 * with a comma and with a point.
 */
#include "scan/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zalvek {
namespace {

TEST(NumberText, Fixed4Text) {
  struct Case {
    std::int64_t stored;
    const char* comma;
    const char* point;
  };
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
  // Trailing zeros are dropped, and the separator goes with them when no fraction is left: 48360
  // gives 4.836, 10000 gives 1. A stored -1 keeps its sign although its whole part is 0.
  const Case cases[] = {
      {0, "0", "0"},
      {1, "0,0001", "0.0001"},
      {10, "0,001", "0.001"},
      {100, "0,01", "0.01"},
      {1000, "0,1", "0.1"},
      {1010, "0,101", "0.101"},
      {9500, "0,95", "0.95"},
      {10000, "1", "1"},
      {100001, "10,0001", "10.0001"},
      {48360, "4,836", "4.836"},
      {186000, "18,6", "18.6"},
      {9'500'000, "950", "950"},
      {200'000'000'000'000, "20000000000", "20000000000"},
      {-10000, "-1", "-1"},
      {-1, "-0,0001", "-0.0001"},
      {-186000, "-18,6", "-18.6"},
      {highest, "922337203685477,5807", "922337203685477.5807"},
      {lowest, "-922337203685477,5808", "-922337203685477.5808"},
      {highest - 5807, "922337203685477", "922337203685477"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fixed4Text(Fixed4::fromStored(c.stored), ","), c.comma) << c.stored;
    EXPECT_EQ(Fixed4Text(Fixed4::fromStored(c.stored), "."), c.point) << c.stored;
  }
}

TEST(NumberText, IntegerText) {
  EXPECT_EQ(integerText(0), "0");
  EXPECT_EQ(integerText(26), "26");
  EXPECT_EQ(integerText(-3), "-3");
  EXPECT_EQ(integerText(1'000'000), "1000000");
  EXPECT_EQ(integerText(std::numeric_limits<std::int32_t>::max()), "2147483647");
  // The lowest value has no positive counterpart in 32 bits, so its digits can't come from a plain
  // negation.
  EXPECT_EQ(integerText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

}  // namespace
}  // namespace zalvek
