#include "scan/SizeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "X87Reference.h"
#include "scan/Uint128.h"

namespace zalvek {
namespace {

Fixed4 bytes(std::int64_t count) {
  return Fixed4::fromStored(count * Fixed4::scale);
}

std::int64_t storedFigure(std::int64_t count) {
  return sizeFigure(bytes(count)).stored;
}

TEST(SizeText, BandEdges) {
  struct Case {
    std::int64_t count;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {999'999, ""},
      {1'000'000, ""},
      {1'000'001, "0,95Mo (1000001octets)"},
      {1'474'560, "1,4008Mo (1474560octets)"},
      {1'000'000'000, "950Mo (1000000000octets)"},
      {1'000'000'001, "0,93Go (1000000001octets)"},
      {20'000'000'000, "18,6Go (20000000000octets)"},
      {922'337'203'685'477, "857773,5994Go (922337203685477octets)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sizeText(bytes(c.count), "octets)", ","), c.text) << c.count;
  }
  EXPECT_EQ(sizeText(bytes(1'000'001), "octets) sur ", "."), "0.95Mo (1000001octets) sur ");
}

// Counts whose decimal figure sits exactly on a half land on a binary half as well, and go to
// the even neighbour; counts next to them round the ordinary way.
TEST(SizeText, FiguresNearAHalf) {
  struct Case {
    std::int64_t count;
    std::int64_t stored;  // of the figure
  };
  const Case cases[] = {
      {1'001'000, 9510},          // 9509.5
      {1'003'000, 9528},          // 9528.5
      {1'005'000, 9548},          // 9547.5
      {123'457'000, 1'172'842},   // 1172841.5
      {999'995'000, 9'499'952},   // 9499952.5
      {999'999'000, 9'499'990},   // 9499990.5
      {1'002'579, 9525},          // 9524.5005
      {2'999'421, 28'494},        // 28494.4995
      {1'005'000'000, 9346},      // 9346.5
      {1'015'000'000, 9440},      // 9439.5
      {9'995'000'000, 92'954},    // 92953.5
      {20'005'000'000, 186'046},  // 186046.5
      {1'006'827'957, 9364},      // 9363.5000001
      {1'003'172'043, 9329},      // 9329.4999999
  };
  for (const Case& c : cases) EXPECT_EQ(storedFigure(c.count), c.stored) << c.count;
}

// The figure rounded in decimal: b x 19 / 2000 (megabytes) or b x 93 / 10^7 (gigabytes) in units
// of 0.0001. Off a tie the binary steps land on the same side, so this is exact there.
struct DecimalFigure {
  std::int64_t rounded;
  bool tie;
};

DecimalFigure decimalFigure(std::int64_t count) {
  const bool megabytes = count <= 1'000'000'000;
  const Uint128 numerator = static_cast<Uint128>(count) * (megabytes ? 19U : 93U);
  const Uint128 denominator = megabytes ? 2000U : 10'000'000U;
  const auto whole = static_cast<std::int64_t>(static_cast<std::uint64_t>(numerator / denominator));
  const Uint128 twiceRest = 2 * (numerator % denominator);
  return {whole + (twiceRest > denominator ? 1 : 0), twiceRest == denominator};
}

class SizeFigureRandom : public testing::Test {
 protected:
  // Counts spread over every magnitude from 10^6 to the largest Fixed4, some of them on ties.
  std::int64_t draw() {
    std::uniform_real_distribution<double> magnitude(6.0, 14.9649);
    auto count = static_cast<std::int64_t>(std::pow(10.0, magnitude(random_)));
    if (random_() % 8 == 0) {  // move onto a tie of its band
      count = count <= 1'000'000'000 ? count / 2000 * 2000 + 1000
                                     : count / 10'000'000 * 10'000'000 + 5'000'000;
    }
    return std::clamp<std::int64_t>(count, 1'000'001, 922'337'203'685'477);
  }

  std::mt19937_64 random_{42};
};

TEST_F(SizeFigureRandom, MatchesDecimalRoundingOffTies) {
  for (int i = 0; i < 200'000; ++i) {
    const std::int64_t count = draw();
    const DecimalFigure expected = decimalFigure(count);
    if (expected.tie) {
      const std::int64_t figure = storedFigure(count);
      ASSERT_TRUE(figure == expected.rounded || figure == expected.rounded + 1) << count;
    } else {
      ASSERT_EQ(storedFigure(count), expected.rounded) << count;
    }
  }
}

#ifdef ZALVEK_X87_REFERENCE
TEST_F(SizeFigureRandom, MatchesTheX87) {
  test::useNearestRounding();
  for (int i = 0; i < 200'000; ++i) {
    const std::int64_t count = draw();
    const auto stored = static_cast<long double>(count * Fixed4::scale);
    const long double figure =
        count <= 1'000'000'000 ? stored * 0.000001L * 0.95L : stored * 0.000000001L * 0.93L;
    ASSERT_EQ(storedFigure(count), static_cast<std::int64_t>(std::nearbyint(figure))) << count;
  }
}
#endif

}  // namespace
}  // namespace zalvek
