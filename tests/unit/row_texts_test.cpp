/*
 * Checks the functions that build the row texts by calling them directly, without a simulated
 * program or a pass. Counts, kind, rate, label and decimal symbol are handed in as plain values,
 * so edge cases need no drive set up.
 */
#include "scan/RowTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zalvek {
namespace {

// The stored integer is the value times the scale, so the count must stay within what Fixed4 holds
// or the multiplication overflows.
Fixed4 bytes(std::int64_t count) {
  return Fixed4::fromStored(count * Fixed4::scale);
}

// Each half stands on its own: a count up to 1 000 000 bytes leaves its half out, " sur " and all.
TEST(RowTexts, FreeAndTotal) {
  struct Case {
    std::int64_t freeBytes;
    std::int64_t totalBytes;
    const char* text;
  };
  // " sur " goes with the free half: the third case ends with it although no total follows.
  const Case cases[] = {
      {5'200'000'000, 20'000'000'000, "4,836Go (5200000000octets) sur 18,6Go (20000000000octets)"},
      {1'000'000, 1'474'560, "1,4008Mo (1474560octets)"},
      {2'000'000, 1'000'000, "1,9Mo (2000000octets) sur "},
      {1'000'000, 1'000'000, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(freeAndTotalText(bytes(c.freeBytes), bytes(c.totalBytes), ","), c.text)
        << c.freeBytes << " of " << c.totalBytes;
  }
}

TEST(RowTexts, KindSuffixes) {
  // Kinds are made from raw numbers so that values such as 0xFFFFFFFF can be tried too; they give
  // an empty suffix.
  EXPECT_EQ(kindSuffix(DriveKind{0}), "");
  EXPECT_EQ(kindSuffix(DriveKind{1}), "");
  EXPECT_EQ(kindSuffix(DriveKind{2}), "");
  EXPECT_EQ(kindSuffix(DriveKind{3}), " (Local -");
  EXPECT_EQ(kindSuffix(DriveKind{4}), " (R\xC3\xA9seau -");  // é as UTF-8
  EXPECT_EQ(kindSuffix(DriveKind{5}), " (CD-ROM)");
  EXPECT_EQ(kindSuffix(DriveKind{6}), "");
  EXPECT_EQ(kindSuffix(DriveKind{7}), "");
  EXPECT_EQ(kindSuffix(DriveKind{0xFFFFFFFF}), "");
}

TEST(RowTexts, RateText) {
  EXPECT_EQ(rateText(26), "26%libre");
  EXPECT_EQ(rateText(0), "0%libre");
  EXPECT_EQ(rateText(100), "100%libre");
  // Rates outside 0 to 100 are written unchanged, not clamped.
  EXPECT_EQ(rateText(166), "166%libre");
  EXPECT_EQ(rateText(-3), "-3%libre");
}

TEST(RowTexts, VolumeLabel) {
  using namespace std::string_literals;
  const std::string e = "\xC3\xA9";  // é, two bytes in UTF-8
  EXPECT_EQ(volumeLabelText("DATA"), "DATA");
  EXPECT_EQ(volumeLabelText(""), "");
  // The s suffix keeps the characters after the NUL in the input.
  EXPECT_EQ(volumeLabelText("AB\0CD"s), "AB");
  EXPECT_EQ(volumeLabelText("\0DATA"s), "");
  // Joined from pieces because an E straight after \xA9 would be read as another hex digit.
  EXPECT_EQ(volumeLabelText("DONN" + e + "ES"), "DONN" + e + "ES");
  EXPECT_EQ(volumeLabelText(std::string(300, 'x')), std::string(256, 'x'));
  // The limit is 256 characters, not bytes: 255 x and one é fill 257 bytes and stay whole, and
  // only the y is dropped.
  EXPECT_EQ(volumeLabelText(std::string(255, 'x') + e + "y"), std::string(255, 'x') + e);
  std::string many;
  for (int i = 0; i < 300; ++i) many += e;
  EXPECT_EQ(volumeLabelText(many), many.substr(0, 512));
}

}  // namespace
}  // namespace zalvek
