// The drive queries fed with a mount table and a sysfs of the test's own. The mount points are
// folders of the test, so the queries answer with the figures of the filesystem that holds them.
#include "platform/linux/LinuxDrives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/linux/ClusterCounts.h"
#include "tests/platform/ClusterCountsPrinter.h"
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
  // A pass, and more while some volume was not read within the deadline (a sanitizer's pace).
  static void settle(LinuxDrives& drives) {
    drives.beginPass();
    for (int pass = 0; pass < 20 && !drives.stuckVolumes().empty(); ++pass) drives.beginPass();
  }

  // The queries over the test's mount table and sysfs. What these tests look at is what a pass
  // finds, not how long it takes: their deadline is one that a loaded machine keeps under a
  // sanitizer, except where a read is held on purpose.
  LinuxDrives::Settings settings(const std::string& mountInfo, std::chrono::milliseconds deadline =
                                                                   std::chrono::seconds(10)) const {
    LinuxDrives::Settings s;
    s.mountInfoPath = mountInfo;
    s.sysfsRoot = sys_.path().string();
    s.deadline = deadline;
    return s;
  }

  test::TempDir sys_;
  test::TempDir dirs_;
};

TEST_F(LinuxDrivesTest, LettersKindsAndLabelsComeFromTheTableAndSysfs) {
  const test::TempDir files;
  files.write("mountinfo", table());
  LinuxDrives drives(settings((files.path() / "mountinfo").string()));
  EXPECT_EQ(drives.mountPointOf('C'), "");  // no letters before the first pass
  drives.beginPass();

  // Removable (2), fixed (3), then RAM (6); the network share from Z: down.
  EXPECT_EQ(drives.mountPointOf('C'), "/");
  EXPECT_EQ(drives.mountPointOf('D'), dir("usb"));
  EXPECT_EQ(drives.mountPointOf('E'), dir("data"));
  EXPECT_EQ(drives.mountPointOf('F'), "/tmp");
  EXPECT_EQ(drives.mountPointOf('Z'), dir("share"));
  for (char letter = 'G'; letter < 'Z'; ++letter) EXPECT_EQ(drives.mountPointOf(letter), "");

  EXPECT_EQ(drives.getDriveType("C:\\"), DriveKind::Fixed);
  EXPECT_EQ(drives.getDriveType("D:\\"), DriveKind::Removable);
  EXPECT_EQ(drives.getDriveType("e:\\"), DriveKind::Fixed);
  EXPECT_EQ(drives.getDriveType("F:\\"), DriveKind::RamDisk);
  EXPECT_EQ(drives.getDriveType("Z:\\"), DriveKind::Remote);
  EXPECT_EQ(drives.getDriveType("G:\\"), DriveKind::NoRootDir);
  EXPECT_EQ(drives.getDriveType(""), DriveKind::NoRootDir);
  EXPECT_EQ(drives.getDriveType("C"), DriveKind::NoRootDir);

  // The label comes with the figures, as a pass asks them.
  ASSERT_TRUE(drives.getDiskFreeSpace("Z:\\"));
  EXPECT_EQ(drives.getVolumeLabel("Z:\\"), "photos");
  EXPECT_EQ(drives.getDiskFreeSpace("G:\\"), std::nullopt);
  EXPECT_EQ(drives.getVolumeLabel("G:\\"), "");
}

TEST_F(LinuxDrivesTest, FreeSpaceIsThatOfTheFilesystemBehindTheLetter) {
  const test::TempDir files;
  files.write("mountinfo", table());
  LinuxDrives drives(settings((files.path() / "mountinfo").string()));

  struct statvfs st {};
  ASSERT_EQ(statvfs(dir("data").c_str(), &st), 0);
  const auto expected =
      toClusterCounts({st.f_frsize, st.f_bsize, st.f_blocks, st.f_bfree, st.f_bavail});
  ASSERT_TRUE(expected);
  drives.beginPass();
  const auto counts = drives.getDiskFreeSpace("E:\\");
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->sectorsPerCluster, expected->sectorsPerCluster);
  EXPECT_EQ(counts->bytesPerSector, 512u);
  EXPECT_EQ(counts->totalClusters, expected->totalClusters);
  EXPECT_EQ(drives.getDiskFreeSpace("G:\\"), std::nullopt);  // nothing behind the letter
}

TEST_F(LinuxDrivesTest, VolumeWhoseMountPointIsGoneIsAbsentButKeepsItsLetter) {
  const test::TempDir files;
  files.write("mountinfo",
              "20 1 254:0 / / rw - ext4 /dev/vda rw\n"
              "22 20 8:3 / /nonexistent/zalvek rw - ext4 /dev/sda3 rw\n");
  LinuxDrives drives(settings((files.path() / "mountinfo").string()));
  drives.beginPass();
  EXPECT_EQ(drives.mountPointOf('D'), "/nonexistent/zalvek");
  EXPECT_EQ(drives.getDiskFreeSpace("D:\\"), std::nullopt);
  EXPECT_EQ(drives.getDriveType("D:\\"), DriveKind::Fixed);
}

// A pass asks the letters one by one; the volumes are visited together at the first question,
// so every later letter answers what its own volume showed, whatever the order of the questions.
TEST_F(LinuxDrivesTest, PassAnswersEachLetterWithItsOwnVolume) {
  const test::TempDir files;
  files.write("mountinfo", table());
  const std::string mountInfo = (files.path() / "mountinfo").string();
  LinuxDrives drives(settings(mountInfo));
  for (int pass = 0; pass < 3; ++pass) {
    settle(drives);
    for (const char letter : {'C', 'D', 'E', 'F', 'Z'}) {
      SCOPED_TRACE(std::string{letter});
      // The same letter asked alone, by queries of its own.
      LinuxDrives alone(settings(mountInfo));
      settle(alone);
      const auto expected = alone.getDiskFreeSpace(root(letter));
      const auto counts = drives.getDiskFreeSpace(root(letter));
      ASSERT_EQ(counts.has_value(), expected.has_value());
      if (counts) {
        EXPECT_EQ(counts->totalClusters, expected->totalClusters);
      }
      EXPECT_EQ(drives.getVolumeLabel(root(letter)), alone.getVolumeLabel(root(letter)));
    }
  }
  EXPECT_EQ(drives.getVolumeLabel("Z:\\"), "photos");
}

// The label is read when the volume is first seen and kept while the same mount stays: it is
// not asked at every pass.
TEST_F(LinuxDrivesTest, LabelIsReadOncePerMount) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a device node";
  const test::TempDir files, byLabel;
  const std::string mountInfo = (files.path() / "mountinfo").string();
  const auto mountData = [&](int mountId) {
    files.write("mountinfo", "20 1 254:0 / / rw - ext4 /dev/vda rw\n" + std::to_string(mountId) +
                                 " 20 8:2 / " + dir("data") + " rw - ext4 /dev/sda2 rw\n");
  };
  const auto label = [&](const char* name) {
    std::filesystem::remove_all(byLabel.path());
    std::filesystem::create_directories(byLabel.path());
    ASSERT_EQ(mknod((byLabel.path() / name).c_str(), S_IFBLK | 0600, makedev(8, 2)), 0);
  };
  mountData(23);
  label("OLD");
  LinuxDrives::Settings s = settings(mountInfo);
  s.byLabelDir = byLabel.path().string();
  LinuxDrives drives(s);
  settle(drives);
  ASSERT_EQ(drives.mountPointOf('D'), dir("data"));
  if (!drives.getDiskFreeSpace("D:\\")) GTEST_SKIP() << "the test's folder gives no figures";
  if (drives.getVolumeLabel("D:\\") != "OLD") GTEST_SKIP() << "the test's filesystem has a label";

  label("NEW");
  for (int pass = 0; pass < 2; ++pass) {
    drives.beginPass();
    ASSERT_TRUE(drives.getDiskFreeSpace("C:\\"));
    ASSERT_TRUE(drives.getDiskFreeSpace("D:\\"));
    EXPECT_EQ(drives.getVolumeLabel("D:\\"), "OLD");
  }
  // Mounted again (a new mount id): read again.
  mountData(24);
  LinuxDrives again(s);
  settle(again);
  ASSERT_TRUE(again.getDiskFreeSpace("D:\\"));
  EXPECT_EQ(again.getVolumeLabel("D:\\"), "NEW");
}

// The system refuses threads (its thread or memory limit reached): every drive reads absent,
// nothing is thrown, and a later pass reads them once a thread can start.
TEST_F(LinuxDrivesTest, VolumesAreAbsentWhileNoThreadCanStartAndReadOnceOneCan) {
  const test::TempDir files;
  files.write("mountinfo", table());
  bool refuse = true;
  LinuxDrives::Settings s =
      settings((files.path() / "mountinfo").string(), LinuxDrives::kDefaultDeadline);
  s.mayStartThread = [&] { return !refuse; };
  LinuxDrives drives(s);
  drives.beginPass();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    EXPECT_EQ(drives.getDiskFreeSpace(root(letter)), std::nullopt) << letter;
  }
  EXPECT_EQ(drives.threads(), 0);
  EXPECT_EQ(drives.mountPointOf('C'), "");  // none has been read
  const auto unread = drives.stuckVolumes();
  EXPECT_EQ(unread.size(), 5u);  // "/", the USB stick, the ext4, the share and the tmpfs
  for (const auto& volume : unread) EXPECT_FALSE(volume.reading) << volume.mountPoint;

  refuse = false;
  settle(drives);
  EXPECT_TRUE(drives.getDiskFreeSpace("C:\\"));
  EXPECT_EQ(drives.mountPointOf('E'), dir("data"));
  EXPECT_TRUE(drives.getDiskFreeSpace("E:\\"));
  EXPECT_GE(drives.threads(), 1);  // a second when the first reads stalled (a sanitizer's pace)
}

// A volume whose read does not return within the deadline (here a scripted read held until the
// test lets it go) is reported stuck with its mount point and letter, reads absent, is not read
// again while its read runs, and the others answer meanwhile.
TEST_F(LinuxDrivesTest, StuckVolumesAreReportedWithTheirLetters) {
  const test::TempDir files;
  files.write("mountinfo", table());
  // Shared with the read, which may outlive the test should it fail.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool holding = false;
    int readsOfData = 0;
  };
  const auto gate = std::make_shared<Gate>();
  LinuxDrives::Settings s =
      settings((files.path() / "mountinfo").string(), LinuxDrives::kDefaultDeadline);
  s.reader = [gate, data = dir("data")](const VolumeAddress& address) {
    if (address.mountPoint == data) {
      std::unique_lock lock(gate->mutex);
      ++gate->readsOfData;
      gate->opened.wait(lock, [&] { return !gate->holding; });
    }
    return readVolume(address);
  };
  LinuxDrives drives(s);
  settle(drives);
  ASSERT_EQ(drives.mountPointOf('E'), dir("data"));
  EXPECT_TRUE(drives.stuckVolumes().empty());

  int readsBefore = 0;
  {
    std::lock_guard lock(gate->mutex);
    gate->holding = true;
    readsBefore = gate->readsOfData;
  }
  for (int pass = 0; pass < 3; ++pass) {
    drives.beginPass();
    // With it, at the first of those passes, the reads queued behind it (not begun in time).
    auto reading = drives.stuckVolumes();
    std::erase_if(reading, [](const auto& volume) { return !volume.reading; });
    EXPECT_EQ(reading, (std::vector<LinuxDrives::StuckVolume>{{dir("data"), 'E'}}));
    EXPECT_EQ(drives.mountPointOf('E'), dir("data"));
    EXPECT_TRUE(drives.getDiskFreeSpace("C:\\"));
    EXPECT_TRUE(drives.getDiskFreeSpace("F:\\"));
  }
  // The first of those passes still showed the answer of the pass before it.
  EXPECT_EQ(drives.getDiskFreeSpace("E:\\"), std::nullopt);
  EXPECT_LE(drives.threads(), LinuxDrives::Schedule::kMaxThreads);
  {
    std::lock_guard lock(gate->mutex);
    EXPECT_EQ(gate->readsOfData, readsBefore + 1);  // read once, held since
    gate->holding = false;
  }
  gate->opened.notify_all();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    drives.beginPass();
  } while (!drives.getDiskFreeSpace("E:\\") && std::chrono::steady_clock::now() < end);
  EXPECT_TRUE(drives.getDiskFreeSpace("E:\\"));
  EXPECT_TRUE(drives.stuckVolumes().empty());
}

TEST_F(LinuxDrivesTest, UnreadableTableGivesNoVolumes) {
  LinuxDrives drives(settings("/nonexistent/mountinfo"));
  EXPECT_EQ(drives.getDriveType("C:\\"), DriveKind::NoRootDir);
  EXPECT_EQ(drives.mountPointOf('C'), "");
}

}  // namespace
}  // namespace zalvek
