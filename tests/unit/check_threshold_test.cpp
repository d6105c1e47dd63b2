// zalvek-check's levels: how a threshold is written, when a drive is below it, and the byte
// count that the performance data gives for it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "check/Threshold.h"

namespace zalvek {
namespace {

constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

struct Written {
  std::string text;
  Threshold expected;
};

TEST(CheckThreshold, WrittenForms) {
  const std::vector<Written> cases{
      {"10%", {10, std::nullopt}},
      {"0%", {0, std::nullopt}},
      {"100%", {100, std::nullopt}},
      {"20G", {std::nullopt, 20 * GiB}},
      {"20GiB", {std::nullopt, 20 * GiB}},
      {"50GB", {std::nullopt, 50'000'000'000ull}},
      {"512K", {std::nullopt, 512 * 1024}},
      {"3MB", {std::nullopt, 3'000'000}},
      {"2T", {std::nullopt, 2 * 1024 * GiB}},
      {"1PB", {std::nullopt, 1'000'000'000'000'000ull}},
      {"123456", {std::nullopt, 123456}},
      {"7B", {std::nullopt, 7}},
  };
  for (const Written& c : cases) {
    Threshold t;
    addThresholdPart(t, c.text);
    EXPECT_EQ(t, c.expected) << c.text;
  }
}

TEST(CheckThreshold, RefusedForms) {
  for (const char* text : {"", "%", "G", "-5%", "101%", "7.5%", "10 %", "10g", "10X",
                           "99999999999999999999", "20000000P", "0x10"}) {
    Threshold t;
    EXPECT_THROW(addThresholdPart(t, text), std::invalid_argument) << text;
  }
  Threshold twice;
  addThresholdPart(twice, "10%");
  EXPECT_THROW(addThresholdPart(twice, "20%"), std::invalid_argument);
  addThresholdPart(twice, "20G");  // one of each kind
  EXPECT_EQ(twice, (Threshold{10, 20 * GiB}));
  EXPECT_THROW(addThresholdPart(twice, "5"), std::invalid_argument);
}

TEST(CheckThreshold, MessageNamesTheText) {
  Threshold t;
  try {
    addThresholdPart(t, "12Q");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("« 12Q »"), std::string::npos) << e.what();
  }
}

DriveReading drive(std::uint64_t freeBytes, std::uint64_t totalBytes) {
  DriveReading d;
  d.freeBytes = freeBytes;
  d.totalBytes = totalBytes;
  d.freeRate = static_cast<std::int32_t>(100 * freeBytes / totalBytes);
  return d;
}

struct Level {
  Threshold threshold;
  std::uint64_t freeBytes;
  std::uint64_t totalBytes;
  bool below;
};

TEST(CheckThreshold, BelowEveryPartGiven) {
  const std::vector<Level> cases{
      // Percent: strict, on the whole free percentage, as the window's alert.
      {{5, std::nullopt}, 4, 100, true},
      {{5, std::nullopt}, 5, 100, false},
      {{5, std::nullopt}, 4999, 100000, true},  // 4.999 % reads 4
      {{0, std::nullopt}, 0, 100, false},       // 0: never below
      {{100, std::nullopt}, 99, 100, true},
      {{100, std::nullopt}, 100, 100, false},
      // Bytes: strict.
      {{std::nullopt, 1000}, 999, 100000, true},
      {{std::nullopt, 1000}, 1000, 100000, false},
      // Both: below only when below both ("10% and 50 GB").
      {{10, 50 * GiB}, 500 * GiB, 10000 * GiB, false},  // 5 %, but 500 GiB left
      {{10, 50 * GiB}, 40 * GiB, 100 * GiB, false},     // 40 GiB, but 40 %
      {{10, 50 * GiB}, 9 * GiB, 100 * GiB, true},
      {{}, 0, 100, false},  // no part: never
  };
  for (const Level& c : cases) {
    EXPECT_EQ(isBelow(c.threshold, drive(c.freeBytes, c.totalBytes)), c.below)
        << c.freeBytes << " of " << c.totalBytes;
  }
  DriveReading broken = drive(0, 100);
  broken.broken = true;
  EXPECT_FALSE(isBelow({5, std::nullopt}, broken));
  DriveReading moreFreeThanTotal = drive(150, 100);
  EXPECT_FALSE(isBelow({100, std::nullopt}, moreFreeThanTotal));
}

TEST(CheckThreshold, FreeBytesLimitIsExactlyWhereTheDriveGoesBelow) {
  // Below the limit the drive is below the threshold, at the limit it is not, for totals that
  // do and do not divide evenly.
  for (const std::uint64_t total : {100ull, 101ull, 4096ull * 3, 20'000'000'000ull, 999'999ull}) {
    for (const Threshold& t :
         {Threshold{5, std::nullopt}, Threshold{33, std::nullopt}, Threshold{100, std::nullopt},
          Threshold{10, 7}, Threshold{std::nullopt, 12345}}) {
      const std::uint64_t limit = *freeBytesLimit(t, total);
      if (limit > 0) {
        EXPECT_TRUE(isBelow(t, drive(limit - 1, total))) << total;
      }
      if (limit <= total) {
        EXPECT_FALSE(isBelow(t, drive(limit, total))) << total;
      }
    }
  }
  EXPECT_EQ(freeBytesLimit({5, std::nullopt}, 20'000'000'000ull), 1'000'000'000ull);
  EXPECT_EQ(freeBytesLimit({}, 100), std::nullopt);
}

}  // namespace
}  // namespace zalvek
