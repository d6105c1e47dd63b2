/*
 * Checks which entries of a mount table selectVolumes keeps as volumes, and in what order it
 * returns them. The entries are built in memory by mountOf, so the result does not depend on the
 * mounts of the machine. The long case table judges every entry alone, through kept, which pairs
 * it with a plain root. The later tests pass in whole tables, where entries compete for a device
 * or a mount point, and compare the paths that come back.
 */
#include "platform/linux/MountFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zalvek {
namespace {

// Major and minor together say which device an entry is on, so entries that share both count as
// mounts of one device. The mount id is derived from the minor (minor 4 gives id 104) and repeats
// along with it. A root other than "/" makes the entry a partial mount.
MountEntry mountOf(std::string mountPoint, std::string fsType, unsigned minor,
                   std::string root = "/", unsigned major = 8, std::string source = "/dev/x") {
  return MountEntry{static_cast<int>(minor) + 100,
                    major,
                    minor,
                    std::move(root),
                    std::move(mountPoint),
                    std::move(fsType),
                    std::move(source)};
}

// Keeps the order of the entries, so comparing the result with a list checks the order of the
// selection too.
std::vector<std::string> mountPoints(const std::vector<MountEntry>& entries) {
  std::vector<std::string> points;
  for (const auto& entry : entries) points.push_back(entry.mountPoint);
  return points;
}

// A size of 2 means that both the root and the entry came through. The entry must not be mounted
// at "/" or lie on device 8:0, which the root here uses: it would compete with the root, and the
// result would say nothing about its type or path.
bool kept(const MountEntry& entry) {
  return selectVolumes({mountOf("/", "ext4", 0), entry}).size() == 2;
}

// No row uses device 8:0, so a false comes from the type, path or root of the row and not from a
// clash with the added root. The rows for system paths use ordinary disk types for the same
// reason. /run/mediaX is left out although it is not under /run/media, because it still lies under
// /run.
TEST(SelectVolumesTest, KeepsUserVolumesAndLeavesSystemOnesOut) {
  const struct {
    MountEntry entry;
    bool kept;
  } cases[] = {
      {mountOf("/home", "ext4", 1), true},
      {mountOf("/data/archive", "xfs", 2), true},
      {mountOf("/mnt/nas", "nfs4", 3, "/", 0, "nas:/export"), true},
      {mountOf("/run/media/anne/USB", "vfat", 4), true},
      {mountOf("/media/cd", "iso9660", 5), true},
      {mountOf("/mnt/sshfs", "fuse.sshfs", 6, "/", 0), true},
      // Pseudo and system filesystems, wherever they are.
      {mountOf("/proc", "proc", 10, "/", 0), false},
      {mountOf("/mnt/sys", "sysfs", 11, "/", 0), false},
      {mountOf("/mnt/c", "cgroup2", 12, "/", 0), false},
      {mountOf("/mnt/o", "overlay", 13, "/", 0), false},
      {mountOf("/mnt/s", "squashfs", 14, "/", 7), false},
      {mountOf("/mnt/e", "erofs", 15), false},
      {mountOf("/home/anne/.gvfs", "fuse.gvfsd-fuse", 16, "/", 0), false},
      {mountOf("/home/anne/doc", "fuse.portal", 17, "/", 0), false},
      {mountOf("/mnt/ram", "ramfs", 18, "/", 0), false},
      {mountOf("/mnt/auto", "autofs", 19, "/", 0), false},
      // System paths.
      {mountOf("/boot", "ext4", 20), false},
      {mountOf("/boot/efi", "vfat", 21), false},
      {mountOf("/efi", "vfat", 22), false},
      {mountOf("/snap/core/1", "ext4", 23), false},
      {mountOf("/run/user/1000/doc", "ext4", 24), false},
      {mountOf("/dev/shm", "ext4", 25), false},
      {mountOf("/sys/fs/x", "ext4", 26), false},
      {mountOf("/var/lib/docker/volumes", "ext4", 27), false},
      {mountOf("/var/lib/containers", "ext4", 28), false},
      {mountOf("/var/lib/snapd/x", "ext4", 29), false},
      // Names that merely start like a system path are not under it.
      {mountOf("/bootleg", "ext4", 30), true},
      {mountOf("/devices", "ext4", 31), true},
      {mountOf("/run/mediaX", "ext4", 32), false},
      // Partial mounts: bind mounts and subvolumes.
      {mountOf("/srv", "ext4", 40, "/srv"), false},
      {mountOf("/home", "btrfs", 41, "/@home", 0), false},
      // tmpfs only where users keep files.
      {mountOf("/tmp", "tmpfs", 50, "/", 0), true},
      {mountOf("/var/tmp", "tmpfs", 51, "/", 0), true},
      {mountOf("/home", "tmpfs", 52, "/", 0), true},
      {mountOf("/home/anne/cache", "tmpfs", 53, "/", 0), true},
      {mountOf("/media", "tmpfs", 54, "/", 0), true},
      {mountOf("/media/ram", "tmpfs", 55, "/", 0), true},
      {mountOf("/tmp/build", "tmpfs", 56, "/", 0), false},
      {mountOf("/mnt/ram", "tmpfs", 57, "/", 0), false},
      {mountOf("/homework", "tmpfs", 58, "/", 0), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kept(c.entry), c.kept) << c.entry.mountPoint << " " << c.entry.fsType;
  }
}

// Each of these would be dropped elsewhere: overlay for its type, "/@" as a partial mount, and
// tmpfs for being outside the places where it is accepted. At "/" none of those rules applies.
TEST(SelectVolumesTest, RootCountsWhateverItIs) {
  for (const auto& root : {mountOf("/", "overlay", 1, "/", 0), mountOf("/", "btrfs", 2, "/@", 0),
                           mountOf("/", "tmpfs", 3, "/", 0)}) {
    EXPECT_EQ(mountPoints(selectVolumes({root})), std::vector<std::string>{"/"}) << root.fsType;
  }
}

TEST(SelectVolumesTest, KeepsTheShortestPathOfOneDeviceAndTheTopMountOfOnePoint) {
  const std::vector<MountEntry> table = {
      mountOf("/", "ext4", 1),
      mountOf("/srv/again", "ext4", 1),  // second mount of the root's device
      mountOf("/media/usb/deep", "vfat", 2),
      mountOf("/media/b", "vfat", 2),  // same device, shorter path
      mountOf("/media/a", "vfat", 2),  // same length: the smaller path
      mountOf("/mnt/x", "ext4", 3),
      mountOf("/mnt/x", "ext4", 4),  // mounted over /mnt/x: hides device 3
      mountOf("/home", "ext4", 5),
  };
  // The three mounts of device 8:2 shrink to one: /media/usb/deep loses on length, then /media/a
  // beats /media/b. The result follows the table and is not sorted by path, since /home comes
  // last.
  EXPECT_EQ(mountPoints(selectVolumes(table)),
            (std::vector<std::string>{"/", "/media/a", "/mnt/x", "/home"}));
  // The path /mnt/x is the same for both mounts there, so only the minor shows that the later one
  // won.
  EXPECT_EQ(selectVolumes(table)[2].minor, 4u);
}

}  // namespace
}  // namespace zalvek
