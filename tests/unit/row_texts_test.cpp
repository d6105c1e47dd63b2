#include "scan/RowTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scan/Percent.h"

namespace zalvek {
namespace {

Fixed4 bytes(std::int64_t count) {
  return Fixed4::fromStored(count * Fixed4::scale);
}

// A present drive's texts as the pass puts them together: step A, the rate, then label and ")".
struct RowTexts {
  std::string rate;
  std::string comment;
};

RowTexts rowTexts(std::int64_t freeBytes, std::int64_t totalBytes, unsigned kind,
                  const std::string& label, std::string_view separator) {
  const std::int32_t rate = freeRate(freePercent(bytes(freeBytes), bytes(totalBytes)));
  return {rateText(rate), sizesText(bytes(freeBytes), bytes(totalBytes), separator) +
                              std::string(kindSuffix(DriveKind{kind})) + volumeLabelText(label) +
                              ")"};
}

TEST(RowTexts, WorkedExamples) {
  struct Case {
    std::int64_t freeBytes;
    std::int64_t totalBytes;
    unsigned kind;
    const char* label;
    const char* separator;
    const char* rate;
    const char* comment;
  };
  const Case cases[] = {
      {5'200'000'000, 20'000'000'000, 3, "DATA", ",", "26%libre",
       "4,836Go (5200000000octets) sur 18,6Go (20000000000octets) (Local -DATA)"},
      {5'200'000'000, 20'000'000'000, 3, "DATA", ".", "26%libre",
       "4.836Go (5200000000octets) sur 18.6Go (20000000000octets) (Local -DATA)"},
      {123'456'789, 987'654'321, 4, "PARTAGE", ",", "12%libre",
       "117,2839Mo (123456789octets) sur 938,2716Mo (987654321octets) (Réseau -PARTAGE)"},
      {123'456'789, 987'654'321, 4, "PARTAGE", ".", "12%libre",
       "117.2839Mo (123456789octets) sur 938.2716Mo (987654321octets) (Réseau -PARTAGE)"},
      {2'147'450'880, 4'294'901'760, 4, "PARTAGE", ",", "50%libre",
       "1,9971Go (2147450880octets) sur 3,9943Go (4294901760octets) (Réseau -PARTAGE)"},
      {2'147'450'880, 4'294'901'760, 4, "PARTAGE", ".", "50%libre",
       "1.9971Go (2147450880octets) sur 3.9943Go (4294901760octets) (Réseau -PARTAGE)"},
      {0, 681'574'400, 5, "DISQUE", ",", "0%libre", "647,4957Mo (681574400octets) (CD-ROM)DISQUE)"},
      {0, 681'574'400, 5, "DISQUE", ".", "0%libre", "647.4957Mo (681574400octets) (CD-ROM)DISQUE)"},
      {1'000'000'000, 2'000'000'000, 2, "", ",", "50%libre",
       "950Mo (1000000000octets) sur 1,86Go (2000000000octets))"},
      {1'000'000'000, 2'000'000'000, 2, "", ".", "50%libre",
       "950Mo (1000000000octets) sur 1.86Go (2000000000octets))"},
      // Below the bands only the kind, the label and ")" remain.
      {1'000'000, 1'000'000, 3, "USB", ",", "100%libre", " (Local -USB)"},
      {1'000'000, 1'474'560, 3, "", ",", "67%libre", "1,4008Mo (1474560octets) (Local -)"},
      {2'000'000, 4'000'000, 6, "RAM", ",", "50%libre",
       "1,9Mo (2000000octets) sur 3,8Mo (4000000octets)RAM)"},
  };
  for (const Case& c : cases) {
    const RowTexts texts = rowTexts(c.freeBytes, c.totalBytes, c.kind, c.label, c.separator);
    EXPECT_EQ(texts.rate, c.rate) << c.comment;
    EXPECT_EQ(texts.comment, c.comment);
  }
}

TEST(RowTexts, KindSuffixes) {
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
  EXPECT_EQ(rateText(166), "166%libre");
  EXPECT_EQ(rateText(-3), "-3%libre");
}

TEST(RowTexts, VolumeLabel) {
  using namespace std::string_literals;
  const std::string e = "\xC3\xA9";  // é, two bytes in UTF-8
  EXPECT_EQ(volumeLabelText("DATA"), "DATA");
  EXPECT_EQ(volumeLabelText(""), "");
  EXPECT_EQ(volumeLabelText("AB\0CD"s), "AB");
  EXPECT_EQ(volumeLabelText("\0DATA"s), "");
  EXPECT_EQ(volumeLabelText("DONN" + e + "ES"), "DONN" + e + "ES");
  EXPECT_EQ(volumeLabelText(std::string(300, 'x')), std::string(256, 'x'));
  EXPECT_EQ(volumeLabelText(std::string(255, 'x') + e + "y"), std::string(255, 'x') + e);
  std::string many;
  for (int i = 0; i < 300; ++i) many += e;
  EXPECT_EQ(volumeLabelText(many), many.substr(0, 512));
}

}  // namespace
}  // namespace zalvek
