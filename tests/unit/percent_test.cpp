#include "scan/Percent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "scan/ArithmeticFaults.h"
#include "toolkit/Fault.h"

namespace zalvek {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

Fixed4 bytes(std::int64_t count) {
  return Fixed4::fromStored(count * Fixed4::scale);
}

// Byte counts as the measurement forms them from clusters of 8 sectors of 512 bytes.
Fixed4 clusters(std::uint64_t count) {
  return bytes(static_cast<std::int64_t>(count) * 4096);
}

TEST(Percent, WholePercentageOfClusterCounts) {
  struct Case {
    std::uint64_t free;
    std::uint64_t total;
    std::int32_t rate;
  };
  const Case cases[] = {
      {1, 3, 33},
      {2, 3, 66},  // truncated, not rounded
      {0, 3, 0},
      {3, 3, 100},
      {5, 3, 166},  // more free than total, as a query may report
      {4'294'967'294, 4'294'967'295, 99},
      {1, 4'294'967'295, 0},
      {21'474'836, 1, 2'147'483'600},
  };
  for (const Case& c : cases) {
    const Real48 percent = freePercent(clusters(c.free), clusters(c.total));
    EXPECT_EQ(freeRate(percent), c.rate) << c.free << " of " << c.total;
  }
  EXPECT_NEAR(freePercent(clusters(1), clusters(3)).toDouble(), 100.0 / 3, 1e-9);
}

TEST(Percent, RateBeyondInt32Faults) {
  // 100 x 4,294,967,295 free of 1 total cluster.
  const Real48 percent = freePercent(clusters(4'294'967'295), clusters(1));
  EXPECT_THAT([&] { (void)freeRate(percent); },
              ThrowsMessage<Fault>(StrEq(faults::invalidOperation)));
}

TEST(Percent, ZeroTotalFaults) {
  EXPECT_THAT([] { (void)freePercent(bytes(4096), bytes(0)); },
              ThrowsMessage<Fault>(StrEq(faults::divisionByZero)));
  EXPECT_THAT([] { (void)freePercent(bytes(0), bytes(0)); },
              ThrowsMessage<Fault>(StrEq(faults::invalidOperation)));
}

// After a measurement fault TotalBytes is -1, so the percentage is -100 times FreeBytes.
TEST(Percent, AfterMeasurementFault) {
  const Fixed4 faulted = Fixed4::faultValue();
  for (std::int64_t free : {0LL, 1LL, 4096LL, 21'474'836LL, 4'294'967'295LL}) {
    EXPECT_EQ(freePercent(bytes(free), faulted).toDouble(), -100.0 * static_cast<double>(free))
        << free;
  }
  // Beyond 40 significant bits the 48-bit real rounds: 100 x (2^40 - 1) loses its last 7 bits.
  EXPECT_EQ(freePercent(bytes(1'099'511'627'775), faulted).toDouble(), -109'951'162'777'472.0);
}

// Where the rate and the bar position 100 - rate leave the int32 range after a measurement fault.
TEST(Percent, OverflowPointsAfterMeasurementFault) {
  const Fixed4 faulted = Fixed4::faultValue();
  const std::int32_t lastFull = freeRate(freePercent(bytes(21'474'835), faulted));
  EXPECT_EQ(lastFull, -2'147'483'500);
  EXPECT_EQ(barPosition(lastFull), 2'147'483'600);

  const std::int32_t barOverflows = freeRate(freePercent(bytes(21'474'836), faulted));
  EXPECT_EQ(barOverflows, -2'147'483'600);
  EXPECT_THAT([&] { (void)barPosition(barOverflows); },
              ThrowsMessage<Fault>(StrEq(faults::integerOverflow)));

  const Real48 rateOverflows = freePercent(bytes(21'474'837), faulted);
  EXPECT_THAT([&] { (void)freeRate(rateOverflows); },
              ThrowsMessage<Fault>(StrEq(faults::invalidOperation)));
}

TEST(Percent, BarPositionIsTheUsedShare) {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t rate;
    std::int32_t position;
  };
  const Case cases[] = {
      {26, 74},
      {0, 100},
      {100, 0},
      {166, -66},
      {highest, -2'147'483'547},
      {-2'147'483'547, highest},
  };
  for (const Case& c : cases) EXPECT_EQ(barPosition(c.rate), c.position) << c.rate;
  for (const std::int32_t rate : {-2'147'483'548, lowest}) {
    EXPECT_THAT([&] { (void)barPosition(rate); },
                ThrowsMessage<Fault>(StrEq(faults::integerOverflow)))
        << rate;
  }
}

// The rate always equals the exact quotient 100 x free / total truncated, whatever the cluster
// size: the roundings of the 64-bit steps and of the 48-bit real never cross a whole number.
TEST(Percent, RateIsTheExactQuotientForAny32BitCounts) {
  std::mt19937_64 random(1'234'567);
  std::uniform_int_distribution<std::uint64_t> any(0, 0xFFFFFFFF);
  std::uniform_int_distribution<std::uint64_t> hundredth(0, 100);
  const std::int64_t clusterSizes[] = {512, 4096, 8 * 520, 32 * 4096, 3 * 1000};
  for (int i = 0; i < 200'000; ++i) {
    std::uint64_t total = any(random);
    if (i % 4 == 1) total %= 1000;  // small volumes
    if (total == 0) total = 1;
    std::uint64_t free = any(random);
    switch (i % 4) {
      case 0:  // as drawn
        break;
      case 1:
      case 2:  // free at most total
        free %= total + 1;
        break;
      default: {  // next to a whole percentage, where a wrong rounding would show
        const std::uint64_t edge = hundredth(random) * total / 100;
        free = edge + (random() % 3) - 1;
        if (free > 0xFFFFFFFF) free = edge;
        break;
      }
    }
    const std::int64_t size = clusterSizes[i % 5];
    const Real48 percent =
        freePercent(Fixed4::fromStored(static_cast<std::int64_t>(free) * size * Fixed4::scale),
                    Fixed4::fromStored(static_cast<std::int64_t>(total) * size * Fixed4::scale));
    const std::uint64_t exact = 100 * free / total;
    if (exact > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      ASSERT_THAT([&] { (void)freeRate(percent); },
                  ThrowsMessage<Fault>(StrEq(faults::invalidOperation)))
          << free << " of " << total;
    } else {
      ASSERT_EQ(freeRate(percent), static_cast<std::int32_t>(exact)) << free << " of " << total;
    }
  }
}

}  // namespace
}  // namespace zalvek
