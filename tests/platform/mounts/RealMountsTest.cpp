// The drive layer against real mounts made in this test's private mount namespace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/LinuxDrives.h"
#include "platform/linux/VolumeLabel.h"
#include "tests/platform/mounts/MountTest.h"
#include "tests/platform/mounts/ScratchMounts.h"

namespace zalvek::test {
namespace {

struct Counts {
  std::uint32_t sectorsPerCluster = 1;
  std::uint32_t bytesPerSector = 2;
  std::uint32_t freeClusters = 3;
  std::uint32_t totalClusters = 4;
  friend bool operator==(const Counts&, const Counts&) = default;

  std::uint64_t bytes(std::uint32_t clusters) const {
    return std::uint64_t{clusters} * sectorsPerCluster * bytesPerSector;
  }
};

bool query(LinuxDrives& drives, char letter, Counts& counts) {
  return drives.getDiskFreeSpace(std::string{letter, ':', '\\'}, counts.sectorsPerCluster,
                                 counts.bytesPerSector, counts.freeClusters, counts.totalClusters);
}

using RealMountsTest = MountTest;

TEST_F(RealMountsTest, VolumesGetLettersKindsLabelsAndTheFiguresOfDf) {
  if (const std::string problem = loopDevicesProblem(); !problem.empty()) GTEST_SKIP() << problem;
  mountExt4Image("/tmp/disk.img", 32, "Données", "/tmp/disk");
  mountTmpfs("/media/zalvek-a", "10m");
  mountTmpfs("/media/zalvek b", "30m");
  mountTmpfs("/media/cdrom", "2m", "/dev/sr7");
  mountTmpfs("/media/net", "3m", "serveur:/export/partage");
  mountTmpfs("/tmp/scratch", "5m");  // tmpfs below /tmp is no user's volume
  LinuxDrives drives;

  struct Expected {
    std::string mountPoint;
    unsigned kind;
    std::string label;
  };
  // In the order of their letters at start: by kind, then by mount point.
  const std::vector<Expected> local = {
      {"/tmp/disk", DRIVE_FIXED, "Données"},
      {"/media/cdrom", DRIVE_CDROM, "/media/cdrom"},
      {"/media", DRIVE_RAMDISK, "/media"},
      {"/media/zalvek b", DRIVE_RAMDISK, "/media/zalvek b"},
      {"/media/zalvek-a", DRIVE_RAMDISK, "/media/zalvek-a"},
      {"/tmp", DRIVE_RAMDISK, "/tmp"},
  };
  const Expected network{"/media/net", DRIVE_REMOTE, "partage"};

  EXPECT_EQ(letterOf(drives, "/"), 'C');
  EXPECT_EQ(letterOf(drives, "/tmp/scratch"), '\0');
  char previous = 'C';
  for (const Expected& volume : local) {
    const char letter = letterOf(drives, volume.mountPoint);
    ASSERT_NE(letter, '\0') << volume.mountPoint;
    EXPECT_GT(letter, previous) << volume.mountPoint;
    previous = letter;
  }
  // Network volumes take letters from Z: down.
  const char networkLetter = letterOf(drives, network.mountPoint);
  ASSERT_GT(networkLetter, previous);
  for (char above = static_cast<char>(networkLetter + 1); above <= 'Z'; ++above) {
    EXPECT_EQ(drives.getDriveType(root(above)), DRIVE_REMOTE) << above;
  }

  std::vector<Expected> all = local;
  all.push_back(network);
  for (const Expected& volume : all) {
    SCOPED_TRACE(volume.mountPoint);
    const char letter = letterOf(drives, volume.mountPoint);
    EXPECT_EQ(drives.getDriveType(root(letter)), volume.kind);
    EXPECT_EQ(drives.getVolumeLabel(root(letter)), volume.label);
    Counts counts;
    ASSERT_TRUE(query(drives, letter, counts));
    EXPECT_EQ(counts.bytesPerSector, 512u);
    const DfFigures figures = df(volume.mountPoint);
    EXPECT_EQ(counts.bytes(counts.freeClusters), figures.available);
    EXPECT_EQ(counts.bytes(counts.totalClusters), figures.used + figures.available);
  }
  // The ext4 volume keeps blocks in reserve: its total is used plus available, not its size.
  struct statvfs disk {};
  ASSERT_EQ(statvfs("/tmp/disk", &disk), 0);
  EXPECT_LT(disk.f_bavail, disk.f_bfree);
}

TEST_F(RealMountsTest, LettersWithNothingBehindThemFailAndLeaveTheCountsAlone) {
  LinuxDrives drives;
  const char free = lowestFreeLetter(drives);
  ASSERT_NE(free, '\0');
  for (const char letter : {'A', 'B', free}) {
    SCOPED_TRACE(letter);
    Counts counts;
    EXPECT_FALSE(query(drives, letter, counts));
    EXPECT_EQ(counts, Counts{});
    EXPECT_EQ(drives.getDriveType(root(letter)), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(drives.getVolumeLabel(root(letter)), "");
  }
}

TEST_F(RealMountsTest, HugeFilesystemDoublesTheClusterUntilTheCountsFit32Bits) {
  mountTmpfs("/media/huge", "20t");  // 5 368 709 120 blocks of 4096 bytes
  LinuxDrives drives;
  Counts counts;
  ASSERT_TRUE(query(drives, letterOf(drives, "/media/huge"), counts));
  EXPECT_EQ(counts.sectorsPerCluster, 16u);
  EXPECT_EQ(counts.totalClusters, 2'684'354'560u);
  const DfFigures figures = df("/media/huge");
  EXPECT_EQ(counts.bytes(counts.totalClusters), figures.used + figures.available);
}

TEST_F(RealMountsTest, FilesystemWithoutBlocksGetsNoLetter) {
  mountTmpfs("/media/unlimited", "0");  // an unlimited tmpfs reports 0 blocks
  mountTmpfs("/media/zz", "1m");
  LinuxDrives drives;
  EXPECT_EQ(letterOf(drives, "/media/unlimited"), '\0');
  EXPECT_NE(letterOf(drives, "/media/zz"), '\0');
}

TEST_F(RealMountsTest, LettersFollowMountsAndUnmountsWhileRunning) {
  LinuxDrives drives;
  const char first = lowestFreeLetter(drives);
  mountTmpfs("/media/one", "1m");
  EXPECT_EQ(letterOf(drives, "/media/one"), first);
  const char second = lowestFreeLetter(drives);
  mountTmpfs("/media/two", "1m");
  EXPECT_EQ(letterOf(drives, "/media/two"), second);

  unmount("/media/one");
  Counts counts;
  EXPECT_FALSE(query(drives, first, counts));
  EXPECT_EQ(drives.getDriveType(root(first)), DRIVE_NO_ROOT_DIR);

  // Mounted again while its letter is free: the same letter.
  mountTmpfs("/media/one", "2m");
  EXPECT_EQ(letterOf(drives, "/media/one"), first);
  EXPECT_TRUE(query(drives, first, counts));

  // Its letter taken meanwhile: the lowest free one.
  unmount("/media/one");
  mountTmpfs("/media/three", "1m");
  EXPECT_EQ(letterOf(drives, "/media/three"), first);
  const char lowest = lowestFreeLetter(drives);
  mountTmpfs("/media/one", "1m");
  EXPECT_EQ(letterOf(drives, "/media/one"), lowest);

  // A network share: the highest free letter, its share name as label.
  char highest = 'Z';
  while (!drives.mountPointOf(highest).empty()) --highest;
  mountTmpfs("/media/photos", "1m", "//nas/photos");
  EXPECT_EQ(letterOf(drives, "/media/photos"), highest);
  EXPECT_EQ(drives.getDriveType(root(highest)), DRIVE_REMOTE);
  EXPECT_EQ(drives.getVolumeLabel(root(highest)), "photos");
}

TEST_F(RealMountsTest, VolumesBeyondTheLastLetterWaitForOneToBeFreed) {
  constexpr int kVolumes = 30;
  const auto path = [](int i) { return "/media/v" + std::to_string(100 + i); };
  for (int i = 0; i < kVolumes; ++i) mountTmpfs(path(i), "1m");
  LinuxDrives drives;

  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    EXPECT_FALSE(drives.mountPointOf(letter).empty()) << letter;
  }
  // Same kind: the first ones by mount point have letters, the others none.
  int lettered = 0;
  while (lettered < kVolumes && letterOf(drives, path(lettered)) != '\0') ++lettered;
  ASSERT_LT(lettered, kVolumes);
  ASSERT_GT(lettered, 0);
  for (int i = lettered; i < kVolumes; ++i) EXPECT_EQ(letterOf(drives, path(i)), '\0') << i;

  const char freed = letterOf(drives, path(0));
  unmount(path(0));
  EXPECT_EQ(letterOf(drives, path(lettered)), freed);
}

TEST_F(RealMountsTest, LabelFallsBackToTheUdevNameOfTheVolumesDevice) {
  if (const std::string problem = loopDevicesProblem(); !problem.empty()) GTEST_SKIP() << problem;
  mountExt4Image("/tmp/disk.img", 32, "Données", "/tmp/disk");
  struct stat disk {};
  ASSERT_EQ(stat("/tmp/disk", &disk), 0);
  const DeviceNumber device{major(disk.st_dev), minor(disk.st_dev)};

  // A by-label folder as udev makes it: links to device nodes, names with \x escapes.
  std::filesystem::create_directories("/tmp/nodes");
  std::filesystem::create_directories("/tmp/by-label");
  ASSERT_EQ(mknod("/tmp/nodes/other", S_IFBLK | 0600, makedev(7, 250)), 0);
  ASSERT_EQ(mknod("/tmp/nodes/disk", S_IFBLK | 0600, disk.st_dev), 0);
  std::filesystem::create_symlink("../nodes/other", "/tmp/by-label/Autre");
  std::filesystem::create_symlink("../nodes/disk", "/tmp/by-label/Mon\\x20disque");

  // The filesystem's own label comes first; a root that has none (tmpfs) leads to udev's name.
  EXPECT_EQ(readVolumeLabel("/tmp/disk", device, "/tmp/by-label"), "Données");
  EXPECT_EQ(readVolumeLabel("/media", device, "/tmp/by-label"), "Mon disque");
  EXPECT_EQ(readVolumeLabel("/media", DeviceNumber{7, 251}, "/tmp/by-label"), "/media");
}

}  // namespace
}  // namespace zalvek::test
