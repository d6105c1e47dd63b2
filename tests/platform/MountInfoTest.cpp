/*
 * Checks how text in the format of the kernel's mountinfo table becomes MountEntry values, and how
 * escaped characters in its fields are restored. All input is literal text, so the tests read no
 * real mount table. Lines that cannot be parsed must vanish without disturbing their neighbours.
 */
#include "platform/linux/MountInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace zalvek {
namespace {

// An escape is a backslash and exactly three octal digits, and stands for one byte. The two bytes
// of a UTF-8 "é" therefore come as two escapes, \303\251. \04 is too short and \089 has digits
// that are not octal, so both stay.
TEST(UnescapeMountFieldTest, UndoesTheKernelsOctalEscapes) {
  const struct {
    std::string field;
    std::string text;
  } cases[] = {
      {"/media/Mon\\040disque", "/media/Mon disque"},
      {"/a\\011b\\012c\\134d", "/a\tb\nc\\d"},
      {"\\040lead", " lead"},
      {"trail\\040", "trail "},
      {"/caf\\303\\251", "/caf\xc3\xa9"},
      {"/plain", "/plain"},
      // Not an escape: kept as it stands.
      {"/a\\04", "/a\\04"},
      {"/a\\089", "/a\\089"},
      {"/a\\", "/a\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(unescapeMountField(c.field), c.text) << c.field;
}

// The lines carry one, none, three and no optional fields before the lone "-". Type and source
// must be located from that separator, as their position in the line shifts.
TEST(ParseMountInfoTest, ReadsEveryFieldAroundTheOptionalOnes) {
  const std::string text =
      "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
      "31 27 0:28 / /media/Mon\\040disque rw - tmpfs tm\\040p rw,size=10k\n"
      "40 27 8:17 /sub /srv/data rw shared:3 master:2 propagate_from:1 - btrfs /dev/sdb1 rw\n"
      "41 27 0:55 / /mnt/nfs rw - nfs4 server:/export rw\n";
  const auto entries = parseMountInfo(text);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], (MountEntry{27, 254, 0, "/", "/", "ext4", "/dev/vda"}));
  EXPECT_EQ(entries[1], (MountEntry{31, 0, 28, "/", "/media/Mon disque", "tmpfs", "tm p"}));
  EXPECT_EQ(entries[2], (MountEntry{40, 8, 17, "/sub", "/srv/data", "btrfs", "/dev/sdb1"}));
  EXPECT_EQ(entries[3], (MountEntry{41, 0, 55, "/", "/mnt/nfs", "nfs4", "server:/export"}));
}

// An option must match as a whole word between commas: noprjquota contains prjquota but does not
// count. The last line has no super options at all and still gives an entry, without the quota.
TEST(ParseMountInfoTest, TellsProjectQuotasFromTheSuperOptions) {
  const auto entries = parseMountInfo(
      "20 1 8:1 / / rw - ext4 /dev/sda1 rw,prjquota\n"
      "21 20 8:2 / /a rw - xfs /dev/sda2 rw,attr2,pquota\n"
      "22 20 8:3 / /b rw - xfs /dev/sda3 rw,pqnoenforce,usrquota\n"
      "23 20 8:4 / /c rw - ext4 /dev/sda4 rw,usrquota,grpquota\n"
      "24 20 8:5 / /d rw - ext4 /dev/sda5 rw,noprjquota\n"
      "25 20 8:6 / /e rw - ext4 /dev/sda6\n");
  // Stops the test on a wrong count, because the loop uses the index of each entry to read the six
  // expected values.
  ASSERT_EQ(entries.size(), 6u);
  const bool expected[] = {true, true, true, false, false, false};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].projectQuota, expected[i]) << entries[i].mountPoint;
  }
}

TEST(ParseMountInfoTest, SkipsMalformedLinesAndKeepsTheRest) {
  const std::string text =
      "\n"
      "garbage\n"
      "12 1 8:1 / /no-separator rw ext4 /dev/sda1 rw\n"
      "13 1 8x1 / /bad-device rw - ext4 /dev/sda1 rw\n"
      "x 1 8:1 / /bad-id rw - ext4 /dev/sda1 rw\n"
      "14 1 8:1 / /missing-source rw -  ext4\n"
      "15 1 8:2 / /good rw - ext4 /dev/sda2 rw";  // the last line may lack its newline
  const auto entries = parseMountInfo(text);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].mountPoint, "/good");
  EXPECT_EQ(entries[0].source, "/dev/sda2");
}

}  // namespace
}  // namespace zalvek
