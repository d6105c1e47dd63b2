/*
 * Checks how a mount is classed as a kind of drive, and how the block device behind it is found
 * and tested for being removable. volumeKind takes the removable flag as an argument, and
 * isRemovableDevice takes the root of the sysfs tree, so both run without real hardware. The last
 * test alone looks at the nodes in the machine's own /dev.
 */
#include "platform/linux/VolumeKind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/linux/BlockDevice.h"
#include "tests/platform/TempDir.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {
namespace {

// The rows also fix which rule wins when several fit. Optical comes before removable (udf on a
// removable device is CdRom), and a network source comes before the type (tmpfs from //nas/x is
// Remote, not RamDisk). A source that starts with a single slash is a local path, even if ":/"
// occurs later in it.
TEST(VolumeKindTest, KindFollowsTypeSourceAndDevice) {
  const struct {
    std::string fsType;
    std::string source;
    bool removable;
    DriveKind kind;
  } cases[] = {
      {"iso9660", "/dev/loop3", false, DriveKind::CdRom},
      {"udf", "/dev/sdc", true, DriveKind::CdRom},
      {"vfat", "/dev/sr0", false, DriveKind::CdRom},
      {"nfs", "nas:/export", false, DriveKind::Remote},
      {"nfs4", "nas:/", false, DriveKind::Remote},
      {"cifs", "//nas/public", false, DriveKind::Remote},
      {"smb3", "//nas/public", false, DriveKind::Remote},
      {"ceph", "10.0.0.1:6789:/", false, DriveKind::Remote},
      {"fuse.sshfs", "anne@host:", false, DriveKind::Remote},
      {"fuse.rclone", "drive:", false, DriveKind::Remote},
      {"9p", "hostshare", false, DriveKind::Remote},
      {"virtiofs", "myfs", false, DriveKind::Remote},
      // A network source makes a network volume whatever the type says.
      {"fuse.mystery", "host:/path", false, DriveKind::Remote},
      {"tmpfs", "//nas/x", false, DriveKind::Remote},
      {"tmpfs", "tmpfs", false, DriveKind::RamDisk},
      {"ext4", "/dev/sdb1", true, DriveKind::Removable},
      {"vfat", "/dev/sdb1", true, DriveKind::Removable},
      {"ext4", "/dev/sda1", false, DriveKind::Fixed},
      {"btrfs", "/dev/nvme0n1p2", false, DriveKind::Fixed},
      {"fuse.zip", "/home/anne/a:/b.zip", false, DriveKind::Fixed},  // a local path with ":/"
      {"fuse.zalvek", "zalvek-fuse", false, DriveKind::Fixed},
  };
  for (const auto& c : cases) {
    // The device number is 8:1 in every row, so the kind can differ only through the type, the
    // source and the flag.
    const MountEntry entry{1, 8, 1, "/", "/mnt/x", c.fsType, c.source};
    EXPECT_EQ(volumeKind(entry, c.removable), c.kind) << c.fsType << " " << c.source;
  }
}

TEST(IsRemovableDeviceTest, ReadsTheFlagOfTheDeviceOrOfTheDiskAPartitionBelongsTo) {
  // As sysfs lays it out: /sys/dev/block/M:m links to the device's folder, and a partition's
  // folder sits in its disk's and has no "removable" of its own.
  const test::TempDir sys;
  sys.write("devices/usb/block/sdb/removable", "1\n");
  sys.write("devices/usb/block/sdb/sdb1/partition", "1\n");
  sys.write("devices/sata/block/sda/removable", "0\n");
  sys.write("devices/sata/block/sda/sda1/partition", "1\n");
  sys.write("devices/virtual/block/loop0/removable", "0\n");
  // The targets are relative to dev/block, so "../.." leads back to the temporary root and the
  // links stay inside the tree wherever it is created.
  sys.link("dev/block/8:16", "../../devices/usb/block/sdb");
  sys.link("dev/block/8:17", "../../devices/usb/block/sdb/sdb1");
  sys.link("dev/block/8:1", "../../devices/sata/block/sda/sda1");
  sys.link("dev/block/7:0", "../../devices/virtual/block/loop0");
  const std::string root = sys.path().string();

  EXPECT_TRUE(isRemovableDevice(root, {8, 16}));
  // sdb1 has no flag file, so the answer comes from the folder above it, sdb, which holds 1. That
  // folder is the parent of the link's target: the link itself sits in dev/block, where there is
  // no flag.
  EXPECT_TRUE(isRemovableDevice(root, {8, 17}));
  EXPECT_FALSE(isRemovableDevice(root, {8, 1}));
  EXPECT_FALSE(isRemovableDevice(root, {7, 0}));
  EXPECT_FALSE(isRemovableDevice(root, {9, 9}));  // unknown to sysfs
}

// A major of 0 means the mount has no block device number of its own. Its source then decides: a
// path under /dev, as for btrfs, calls for a lookup, while a plain name or a file elsewhere does
// not. A mount with a real number, such as 8:17, needs none.
TEST(BlockDeviceTest, MountsDeviceOrElseALookupOnlyOfANodeNamedUnderDev) {
  const struct {
    MountEntry entry;
    std::optional<DeviceNumber> real;
    bool lookUp;
  } cases[] = {
      {{1, 8, 17, "/", "/m", "ext4", "/dev/sdb1"}, DeviceNumber{8, 17}, false},
      {{1, 0, 40, "/", "/m", "tmpfs", "tmpfs"}, std::nullopt, false},
      {{1, 0, 40, "/", "/m", "fuse.zip", "/home/a.zip"}, std::nullopt, false},
      {{1, 0, 40, "/", "/m", "btrfs", "/dev/nvme0n1p2"}, std::nullopt, true},
      {{1, 0, 40, "/", "/m", "fuse", "/dev/../media/x/y"}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(realDeviceOf(c.entry), c.real) << c.entry.source;
    EXPECT_EQ(needsDeviceLookup(c.entry), c.lookUp) << c.entry.source;
  }
}

TEST(BlockDeviceTest, LookupGivesTheBlockDeviceANodeIsAndNothingForOtherFiles) {
  EXPECT_EQ(blockDeviceNamedBy("/dev/null"), std::nullopt);  // a character device
  EXPECT_EQ(blockDeviceNamedBy("/nonexistent/zalvek"), std::nullopt);
  for (const auto& node : std::filesystem::directory_iterator("/dev")) {
    struct stat st {};
    // stat follows symbolic links, so a link to a block device is a valid sample too. Nodes that
    // cannot be read or are of another type are passed over.
    if (stat(node.path().c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
    // st_rdev is the device the node stands for; st_dev would be the filesystem that holds the
    // node. One match is enough, so the test returns here.
    EXPECT_EQ(blockDeviceNamedBy(node.path()),
              (DeviceNumber{major(st.st_rdev), minor(st.st_rdev)}));
    return;
  }
  // Reached when /dev has no block device, as in many containers. The test is then reported as
  // skipped, not passed.
  GTEST_SKIP() << "no block device node in /dev";
}

}  // namespace
}  // namespace zalvek
