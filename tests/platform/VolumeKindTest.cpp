#include "platform/linux/VolumeKind.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/BlockDevice.h"
#include "tests/platform/TempDir.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {
namespace {

TEST(VolumeKindTest, KindFollowsTypeSourceAndDevice) {
  const struct {
    std::string fsType;
    std::string source;
    bool removable;
    unsigned kind;
  } cases[] = {
      {"iso9660", "/dev/loop3", false, DRIVE_CDROM},
      {"udf", "/dev/sdc", true, DRIVE_CDROM},
      {"vfat", "/dev/sr0", false, DRIVE_CDROM},
      {"nfs", "nas:/export", false, DRIVE_REMOTE},
      {"nfs4", "nas:/", false, DRIVE_REMOTE},
      {"cifs", "//nas/public", false, DRIVE_REMOTE},
      {"smb3", "//nas/public", false, DRIVE_REMOTE},
      {"ceph", "10.0.0.1:6789:/", false, DRIVE_REMOTE},
      {"fuse.sshfs", "anne@host:", false, DRIVE_REMOTE},
      {"fuse.rclone", "drive:", false, DRIVE_REMOTE},
      {"9p", "hostshare", false, DRIVE_REMOTE},
      {"virtiofs", "myfs", false, DRIVE_REMOTE},
      // A network source makes a network volume whatever the type says.
      {"fuse.mystery", "host:/path", false, DRIVE_REMOTE},
      {"tmpfs", "//nas/x", false, DRIVE_REMOTE},
      {"tmpfs", "tmpfs", false, DRIVE_RAMDISK},
      {"ext4", "/dev/sdb1", true, DRIVE_REMOVABLE},
      {"vfat", "/dev/sdb1", true, DRIVE_REMOVABLE},
      {"ext4", "/dev/sda1", false, DRIVE_FIXED},
      {"btrfs", "/dev/nvme0n1p2", false, DRIVE_FIXED},
      {"fuse.zip", "/home/anne/a:/b.zip", false, DRIVE_FIXED},  // a local path with ":/"
      {"fuse", "zalvek-hold", false, DRIVE_FIXED},
  };
  for (const auto& c : cases) {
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
  sys.link("dev/block/8:16", "../../devices/usb/block/sdb");
  sys.link("dev/block/8:17", "../../devices/usb/block/sdb/sdb1");
  sys.link("dev/block/8:1", "../../devices/sata/block/sda/sda1");
  sys.link("dev/block/7:0", "../../devices/virtual/block/loop0");
  const std::string root = sys.path().string();

  EXPECT_TRUE(isRemovableDevice(root, {8, 16}));
  EXPECT_TRUE(isRemovableDevice(root, {8, 17}));
  EXPECT_FALSE(isRemovableDevice(root, {8, 1}));
  EXPECT_FALSE(isRemovableDevice(root, {7, 0}));
  EXPECT_FALSE(isRemovableDevice(root, {9, 9}));  // unknown to sysfs
}

TEST(BlockDeviceOfTest, UsesTheMountsDeviceOrElseOnlyADeviceNodeUnderDev) {
  EXPECT_EQ(blockDeviceOf({1, 8, 17, "/", "/m", "ext4", "/dev/sdb1"}), (DeviceNumber{8, 17}));
  // Anonymous device numbers: the source is looked at only when it names something in /dev.
  EXPECT_EQ(blockDeviceOf({1, 0, 40, "/", "/m", "tmpfs", "tmpfs"}), std::nullopt);
  EXPECT_EQ(blockDeviceOf({1, 0, 40, "/", "/m", "fuse.zip", "/home/a.zip"}), std::nullopt);
  EXPECT_EQ(blockDeviceOf({1, 0, 40, "/", "/m", "btrfs", "/dev/null"}), std::nullopt);
}

}  // namespace
}  // namespace zalvek
