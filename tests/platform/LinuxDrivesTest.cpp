// The drive queries fed with a mount table and a sysfs of the test's own. The mount points are
// folders of the test, so the queries answer with the figures of the filesystem that holds them.
#include "platform/linux/LinuxDrives.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <string>

#include "platform/linux/ClusterCounts.h"
#include "tests/platform/TempDir.h"

namespace zalvek {
namespace {

class LinuxDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys_.write("devices/usb/block/sdb/removable", "1\n");
    sys_.link("dev/block/8:17", "../../devices/usb/block/sdb/sdb1");
    sys_.write("devices/usb/block/sdb/sdb1/partition", "1\n");
    for (const char* dir : {"data", "usb", "share", "bind"}) {
      dirs_.write(std::string(dir) + "/.keep", "");
    }
  }

  std::string dir(const char* name) const { return (dirs_.path() / name).string(); }

  // A mount table in which the test's folders stand for the volumes.
  std::string table() const {
    return "20 1 254:0 / / rw - ext4 /dev/vda rw\n"
           "21 20 0:20 / /proc rw - proc proc rw\n"
           "22 20 8:17 / " +
           dir("usb") +
           " rw - vfat /dev/sdb1 rw\n"
           "23 20 8:2 / " +
           dir("data") +
           " rw shared:5 - ext4 /dev/sda2 rw\n"
           "24 20 0:50 / " +
           dir("share") +
           " rw - nfs4 nas:/export/photos rw\n"
           "25 20 8:2 /sub " +
           dir("bind") +
           " rw - ext4 /dev/sda2 rw\n"
           "26 20 0:51 / /tmp rw - tmpfs tmpfs rw\n";
  }

  static std::string root(char letter) { return std::string{letter, ':', '\\'}; }

  test::TempDir sys_;
  test::TempDir dirs_;
};

TEST_F(LinuxDrivesTest, LettersKindsAndLabelsComeFromTheTableAndSysfs) {
  const test::TempDir files;
  files.write("mountinfo", table());
  LinuxDrives drives((files.path() / "mountinfo").string(), sys_.path().string());

  // Removable (2), fixed (3), then RAM (6); the network share from Z: down.
  EXPECT_EQ(drives.mountPointOf('C'), "/");
  EXPECT_EQ(drives.mountPointOf('D'), dir("usb"));
  EXPECT_EQ(drives.mountPointOf('E'), dir("data"));
  EXPECT_EQ(drives.mountPointOf('F'), "/tmp");
  EXPECT_EQ(drives.mountPointOf('Z'), dir("share"));
  for (char letter = 'G'; letter < 'Z'; ++letter) EXPECT_EQ(drives.mountPointOf(letter), "");

  EXPECT_EQ(drives.getDriveType("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(drives.getDriveType("D:\\"), DRIVE_REMOVABLE);
  EXPECT_EQ(drives.getDriveType("e:\\"), DRIVE_FIXED);
  EXPECT_EQ(drives.getDriveType("F:\\"), DRIVE_RAMDISK);
  EXPECT_EQ(drives.getDriveType("Z:\\"), DRIVE_REMOTE);
  EXPECT_EQ(drives.getDriveType("G:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(drives.getDriveType(""), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(drives.getDriveType("C"), DRIVE_NO_ROOT_DIR);

  EXPECT_EQ(drives.getVolumeLabel("Z:\\"), "photos");
  EXPECT_EQ(drives.getVolumeLabel("G:\\"), "");
}

TEST_F(LinuxDrivesTest, FreeSpaceIsThatOfTheFilesystemBehindTheLetter) {
  const test::TempDir files;
  files.write("mountinfo", table());
  LinuxDrives drives((files.path() / "mountinfo").string(), sys_.path().string());

  struct statvfs st {};
  ASSERT_EQ(statvfs(dir("data").c_str(), &st), 0);
  const auto expected = toClusterCounts({st.f_frsize, st.f_blocks, st.f_bfree, st.f_bavail});
  ASSERT_TRUE(expected);
  std::uint32_t sectors = 0, bytes = 0, free = 0, total = 0;
  ASSERT_TRUE(drives.getDiskFreeSpace("E:\\", sectors, bytes, free, total));
  EXPECT_EQ(sectors, expected->sectorsPerCluster);
  EXPECT_EQ(bytes, 512u);
  EXPECT_EQ(total, expected->totalClusters);

  // Nothing behind the letter: fails and leaves the four numbers alone.
  sectors = bytes = free = total = 7;
  EXPECT_FALSE(drives.getDiskFreeSpace("G:\\", sectors, bytes, free, total));
  EXPECT_EQ(sectors + bytes + free + total, 28u);
}

TEST_F(LinuxDrivesTest, VolumeWhoseMountPointIsGoneIsAbsentButKeepsItsLetter) {
  const test::TempDir files;
  files.write("mountinfo",
              "20 1 254:0 / / rw - ext4 /dev/vda rw\n"
              "22 20 8:3 / /nonexistent/zalvek rw - ext4 /dev/sda3 rw\n");
  LinuxDrives drives((files.path() / "mountinfo").string(), sys_.path().string());
  std::uint32_t sectors = 0, bytes = 0, free = 0, total = 0;
  EXPECT_EQ(drives.mountPointOf('D'), "/nonexistent/zalvek");
  EXPECT_FALSE(drives.getDiskFreeSpace("D:\\", sectors, bytes, free, total));
  EXPECT_EQ(drives.getDriveType("D:\\"), DRIVE_FIXED);
}

TEST_F(LinuxDrivesTest, UnreadableTableGivesNoVolumes) {
  LinuxDrives drives("/nonexistent/mountinfo", sys_.path().string());
  EXPECT_EQ(drives.getDriveType("C:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(drives.mountPointOf('C'), "");
}

}  // namespace
}  // namespace zalvek
