#include "platform/linux/HangFreeMounts.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "platform/linux/BlockDevice.h"
#include "platform/linux/VolumeKind.h"

namespace zalvek {

namespace {

// statfs of these takes no lock a server or a device could hold: counters in memory. FAT and
// exFAT are left out (their first statfs reads the whole allocation table from the device).
constexpr std::array<std::string_view, 7> kHangFreeVolumes = {
    "tmpfs", "ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs",
};

// Directories of these may be crossed on the way to a mount point: their lookups never wait for
// anything outside the kernel.
constexpr std::array<std::string_view, 5> kHangFreePaths = {
    "devtmpfs", "proc", "sysfs", "ramfs", "cgroup2",
};

bool among(std::string_view fsType, const auto& types) {
  return std::find(types.begin(), types.end(), fsType) != types.end();
}

// The mount of each mount point that is on top (the last in the table).
std::unordered_map<std::string_view, const MountEntry*> topMounts(
    const std::vector<MountEntry>& table) {
  std::unordered_map<std::string_view, const MountEntry*> top;
  for (const MountEntry& entry : table) top[entry.mountPoint] = &entry;
  return top;
}

bool hangFreeVolume(const MountEntry& entry) {
  return among(entry.fsType, kHangFreeVolumes) && !isNetworkVolume(entry) &&
         !needsDeviceLookup(entry);
}

// Every directory above the mount point that is itself a mount point is one that cannot block.
bool hangFreePath(std::string_view mountPoint,
                  const std::unordered_map<std::string_view, const MountEntry*>& top) {
  for (std::size_t slash = mountPoint.rfind('/'); slash != std::string_view::npos && slash > 0;
       slash = mountPoint.rfind('/', slash - 1)) {
    const auto above = top.find(mountPoint.substr(0, slash));
    if (above == top.end()) continue;
    const MountEntry& entry = *above->second;
    if (!hangFreeVolume(entry) && !among(entry.fsType, kHangFreePaths)) return false;
  }
  const auto root = top.find("/");
  return mountPoint == "/" || (root != top.end() && hangFreeVolume(*root->second));
}

constexpr std::array<std::string_view, 5> kInPlaceVolumes = {
    "tmpfs", "ext2", "ext3", "ext4", "xfs",
};

}  // namespace

bool readsInPlace(const MountEntry& volume) {
  return among(volume.fsType, kInPlaceVolumes) && !volume.projectQuota;
}

std::unordered_set<std::string> hangFreeMountPoints(const std::vector<MountEntry>& table) {
  const auto top = topMounts(table);
  std::unordered_set<std::string> hangFree;
  for (const auto& [mountPoint, entry] : top) {
    if (hangFreeVolume(*entry) && hangFreePath(mountPoint, top)) {
      hangFree.emplace(mountPoint);
    }
  }
  return hangFree;
}

}  // namespace zalvek
