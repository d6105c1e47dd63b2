// The drive layer against real mounts made in this test's private mount namespace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/LinuxDrives.h"
#include "platform/linux/VolumeLabel.h"
#include "tests/platform/ClusterCountsPrinter.h"
#include "tests/platform/mounts/MountTest.h"
#include "tests/platform/mounts/ScratchMounts.h"

namespace zalvek::test {
namespace {

std::uint64_t bytes(const ClusterCounts& counts, std::uint32_t clusters) {
  return std::uint64_t{clusters} * counts.sectorsPerCluster * counts.bytesPerSector;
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
    DriveKind kind;
    std::string label;
  };
  // In the order of their letters at start: by kind, then by mount point.
  const std::vector<Expected> local = {
      {"/tmp/disk", DriveKind::Fixed, "Données"},
      {"/media/cdrom", DriveKind::CdRom, "/media/cdrom"},
      {"/media", DriveKind::RamDisk, "/media"},
      {"/media/zalvek b", DriveKind::RamDisk, "/media/zalvek b"},
      {"/media/zalvek-a", DriveKind::RamDisk, "/media/zalvek-a"},
      {"/tmp", DriveKind::RamDisk, "/tmp"},
  };
  const Expected network{"/media/net", DriveKind::Remote, "partage"};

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
    EXPECT_EQ(drives.getDriveType(root(above)), DriveKind::Remote) << above;
  }

  std::vector<Expected> all = local;
  all.push_back(network);
  for (const Expected& volume : all) {
    SCOPED_TRACE(volume.mountPoint);
    const char letter = letterOf(drives, volume.mountPoint);
    // As a pass asks: the free space, then the kind and the label.
    const auto counts = query(drives, letter);
    ASSERT_TRUE(counts);
    EXPECT_EQ(drives.getDriveType(root(letter)), volume.kind);
    EXPECT_EQ(drives.getVolumeLabel(root(letter)), volume.label);
    EXPECT_EQ(counts->bytesPerSector, 512u);
    const DfFigures figures = df(volume.mountPoint);
    EXPECT_EQ(bytes(*counts, counts->freeClusters), figures.available);
    EXPECT_EQ(bytes(*counts, counts->totalClusters), figures.used + figures.available);
  }
  // The ext4 volume keeps blocks in reserve: its total is used plus available, not its size.
  struct statvfs disk {};
  ASSERT_EQ(statvfs("/tmp/disk", &disk), 0);
  EXPECT_LT(disk.f_bavail, disk.f_bfree);
}

TEST_F(RealMountsTest, LettersWithNothingBehindThemFail) {
  LinuxDrives drives;
  const char free = lowestFreeLetter(drives);
  ASSERT_NE(free, '\0');
  for (const char letter : {'A', 'B', free}) {
    SCOPED_TRACE(letter);
    EXPECT_EQ(query(drives, letter), std::nullopt);
    EXPECT_EQ(drives.getDriveType(root(letter)), DriveKind::NoRootDir);
    EXPECT_EQ(drives.getVolumeLabel(root(letter)), "");
  }
}

TEST_F(RealMountsTest, HugeFilesystemDoublesTheClusterUntilTheCountsFit32Bits) {
  mountTmpfs("/media/huge", "20t");  // 5 368 709 120 blocks of 4096 bytes
  LinuxDrives drives;
  const auto counts = query(drives, letterOf(drives, "/media/huge"));
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->sectorsPerCluster, 16u);
  EXPECT_EQ(counts->totalClusters, 2'684'354'560u);
  const DfFigures figures = df("/media/huge");
  EXPECT_EQ(bytes(*counts, counts->totalClusters), figures.used + figures.available);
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

  // Which volume is behind a letter stays from pass to pass while it is mounted.
  const std::uint64_t one = drives.volumeIdentity(root(first));
  EXPECT_NE(one, 0u);
  EXPECT_NE(drives.volumeIdentity(root(second)), one);
  EXPECT_TRUE(query(drives, first));
  EXPECT_EQ(drives.volumeIdentity(root(first)), one);

  unmount("/media/one");
  EXPECT_EQ(query(drives, first), std::nullopt);
  EXPECT_EQ(drives.getDriveType(root(first)), DriveKind::NoRootDir);
  EXPECT_EQ(drives.volumeIdentity(root(first)), 0u);

  // Mounted again while its letter is free: the same letter, and another volume.
  mountTmpfs("/media/one", "2m");
  EXPECT_EQ(letterOf(drives, "/media/one"), first);
  EXPECT_TRUE(query(drives, first));
  EXPECT_NE(drives.volumeIdentity(root(first)), one);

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
  EXPECT_TRUE(query(drives, highest));
  EXPECT_EQ(drives.getDriveType(root(highest)), DriveKind::Remote);
  EXPECT_EQ(drives.getVolumeLabel(root(highest)), "photos");
}

// A pass asks a drive's free space, then its kind and its label. Should the volume go and another
// take its letter in between, the row still speaks of one volume: the one measured.
TEST_F(RealMountsTest, KindAndLabelSpeakOfTheVolumeWhoseFreeSpaceWasAsked) {
  LinuxDrives drives;
  const char letter = lowestFreeLetter(drives);
  mountTmpfs("/media/first", "1m");
  ASSERT_EQ(letterOf(drives, "/media/first"), letter);
  const auto counts = query(drives, letter);
  ASSERT_TRUE(counts);

  unmount("/media/first");
  mountTmpfs("/media/second", "3m", "/dev/sr7");  // a CD-ROM, the lowest free letter its own
  EXPECT_EQ(drives.getDriveType(root(letter)), DriveKind::RamDisk);
  EXPECT_EQ(drives.getVolumeLabel(root(letter)), "/media/first");

  // The next pass finds the other volume behind the letter.
  const auto next = query(drives, letter);
  ASSERT_TRUE(next);
  EXPECT_GT(bytes(*next, next->totalClusters), bytes(*counts, counts->totalClusters));
  EXPECT_EQ(drives.getDriveType(root(letter)), DriveKind::CdRom);
  EXPECT_EQ(drives.getVolumeLabel(root(letter)), "/media/second");
}

TEST_F(RealMountsTest, VolumesBeyondTheLastLetterWaitForOneToBeFreed) {
  constexpr int kVolumes = 30;
  const auto path = [](int i) { return "/media/v" + std::to_string(100 + i); };
  for (int i = 0; i < kVolumes; ++i) mountTmpfs(path(i), "1m");
  LinuxDrives drives;
  settle(drives);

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
