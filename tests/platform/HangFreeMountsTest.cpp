#include "platform/linux/HangFreeMounts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/MountInfo.h"

namespace zalvek {
namespace {

// Which volumes the shared reader may read: a local filesystem whose statfs answers from memory,
// reached only through mounts that cannot block either.
TEST(HangFreeMountsTest, LocalFilesystemsReachedThroughLocalMountsOnly) {
  const std::string table =
      "20 1 254:0 / / rw - ext4 /dev/vda rw\n"
      "21 20 8:2 / /home rw - ext4 /dev/sda2 rw\n"
      "22 20 0:30 / /tmp rw - tmpfs tmpfs rw\n"
      "23 20 0:31 / /run rw - tmpfs tmpfs rw\n"
      "24 23 8:33 / /run/media/anne/disk rw - xfs /dev/sdc1 rw\n"
      "25 20 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
      "26 20 0:50 / /media/nfs rw - nfs4 nas:/export rw\n"
      "27 20 0:51 / /media/ssh rw - fuse.sshfs anne@host: rw\n"
      "28 27 0:52 / /media/ssh/inner rw - tmpfs tmpfs rw\n"
      "29 20 0:53 / /mnt/auto rw - autofs systemd-1 rw\n"
      "30 29 8:49 / /mnt/auto/disk rw - ext4 /dev/sdd1 rw\n"
      "31 20 0:54 / /srv/pool rw - btrfs /dev/sde1 rw\n"
      "32 20 0:55 / /media/photos rw - tmpfs //nas/photos rw\n"
      "33 20 0:56 / /media/over rw - tmpfs tmpfs rw\n"
      "34 20 0:57 / /media/over rw - fuse.zalvek zalvek rw\n"
      "35 34 0:58 / /media/over/below rw - tmpfs tmpfs rw\n"
      "36 20 0:20 / /proc rw - proc proc rw\n"
      "37 36 0:59 / /proc/sys/fs/binfmt_misc rw - autofs systemd-1 rw\n";
  const auto hangFree = hangFreeMountPoints(parseMountInfo(table));
  const struct {
    const char* mountPoint;
    bool hangFree;
  } cases[] = {
      {"/", true},
      {"/home", true},
      {"/tmp", true},
      {"/run/media/anne/disk", true},  // through /run, a tmpfs
      {"/media/usb", false},           // FAT's first statfs reads its allocation table
      {"/media/nfs", false},
      {"/media/ssh", false},
      {"/media/ssh/inner", false},  // its path leads through the FUSE mount
      {"/mnt/auto/disk", false},    // ... or through an automount point
      {"/srv/pool", false},         // its device is still to be looked up through its source
      {"/media/photos", false},     // a network source
      {"/media/over", false},       // the FUSE mount on top of the tmpfs is what is there
      {"/media/over/below", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hangFree.contains(c.mountPoint), c.hangFree) << c.mountPoint;
}

TEST(HangFreeMountsTest, NothingBelowARootThatMayBlock) {
  const auto hangFree =
      hangFreeMountPoints(parseMountInfo("20 1 0:40 / / rw - overlay overlay rw\n"
                                         "21 20 8:2 / /home rw - ext4 /dev/sda2 rw\n"));
  EXPECT_TRUE(hangFree.empty());
}

TEST(HangFreeMountsTest, ReadInPlaceWhenStatfsOnlySumsCounters) {
  const struct {
    const char* line;
    bool inPlace;
  } cases[] = {
      {"20 1 8:1 / / rw - ext4 /dev/sda1 rw", true},
      {"21 20 0:30 / /tmp rw - tmpfs tmpfs rw", true},
      {"22 20 8:2 / /srv rw - xfs /dev/sda2 rw", true},
      {"23 20 8:3 / /srv/p rw - xfs /dev/sda3 rw,prjquota", false},  // reads the quota file
      {"24 20 8:4 / /home rw - ext4 /dev/sda4 rw,prjquota", false},
      {"25 20 0:40 / /pool rw - btrfs /dev/sdb1 rw", false},  // takes the chunk lock
      {"26 20 0:41 / /data rw - f2fs /dev/sdc1 rw", false},
  };
  for (const auto& c : cases) {
    const auto entries = parseMountInfo(c.line);
    ASSERT_EQ(entries.size(), 1u) << c.line;
    EXPECT_EQ(readsInPlace(entries[0]), c.inPlace) << c.line;
  }
}

}  // namespace
}  // namespace zalvek
