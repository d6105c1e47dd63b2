/*
 * Reduces a parsed mount table to the mounts that may hold drive letters. Entries hidden by a
 * later mount on the same point go first, so a hidden mount can neither pass the filter nor win
 * its device. The rest is tested by filesystem type, path and mounted root, and then one mount
 * stays per device number. The work runs on indexes into the table, which give the result its
 * order at the end.
 */
#include "platform/linux/MountFilter.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

namespace zalvek {

namespace {

constexpr std::array<std::string_view, 26> kSystemFilesystems = {
    "proc",    "sysfs",     "devtmpfs",    "devpts",          "securityfs",  "cgroup",   "cgroup2",
    "pstore",  "efivarfs",  "bpf",         "tracefs",         "debugfs",     "configfs", "fusectl",
    "mqueue",  "hugetlbfs", "binfmt_misc", "autofs",          "rpc_pipefs",  "nsfs",     "ramfs",
    "overlay", "squashfs",  "erofs",       "fuse.gvfsd-fuse", "fuse.portal",
};

constexpr std::array<std::string_view, 10> kSystemPaths = {
    "/proc",
    "/sys",
    "/dev",
    "/run",
    "/snap",
    "/boot",
    "/efi",
    "/var/lib/docker",
    "/var/lib/containers",
    "/var/lib/snapd",
};

// True when path is dir itself or lies below it.
bool isAtOrUnder(std::string_view path, std::string_view dir) {
  if (!path.starts_with(dir)) return false;
  // The character after dir must be a slash, so "/devices" is not under "/dev" (it has 'i' there).
  // The size test comes first and keeps the index in range.
  return path.size() == dir.size() || path[dir.size()] == '/';
}

bool isSystemFilesystem(std::string_view fsType) {
  return std::find(kSystemFilesystems.begin(), kSystemFilesystems.end(), fsType) !=
         kSystemFilesystems.end();
}

bool isSystemPath(std::string_view path) {
  // Has to come before the list, whose "/run" would take in "/run/media" too.
  if (isAtOrUnder(path, "/run/media")) return false;
  return std::any_of(kSystemPaths.begin(), kSystemPaths.end(),
                     [&](std::string_view dir) { return isAtOrUnder(path, dir); });
}

// Memory-backed scratch space counts only where users keep files.
bool isUserTmpfs(std::string_view path) {
  return path == "/tmp" || path == "/var/tmp" || isAtOrUnder(path, "/home") ||
         isAtOrUnder(path, "/media");
}

bool counts(const MountEntry& entry) {
  // Tested first, because a root on overlay or on a subvolume would fail the tests below.
  if (entry.mountPoint == "/") return true;
  if (isSystemFilesystem(entry.fsType) || isSystemPath(entry.mountPoint)) return false;
  if (entry.root != "/") return false;
  if (entry.fsType == "tmpfs" && !isUserTmpfs(entry.mountPoint)) return false;
  return true;
}

// Of two mounts of one device, the one with the shorter path (then the smaller) stays.
bool preferred(const MountEntry& a, const MountEntry& b) {
  if (a.mountPoint == "/" || b.mountPoint == "/") return a.mountPoint == "/";
  if (a.mountPoint.size() != b.mountPoint.size()) return a.mountPoint.size() < b.mountPoint.size();
  return a.mountPoint < b.mountPoint;
}

}  // namespace

std::vector<MountEntry> selectVolumes(const std::vector<MountEntry>& table) {
  // A later mount on the same point hides the earlier one.
  std::map<std::string_view, std::size_t> topAt;
  for (std::size_t i = 0; i < table.size(); ++i) topAt[table[i].mountPoint] = i;

  std::map<std::pair<unsigned, unsigned>, std::size_t> bestOfDevice;
  for (const auto& [mountPoint, index] : topAt) {
    const MountEntry& entry = table[index];
    if (!counts(entry)) continue;
    const auto [it, inserted] = bestOfDevice.try_emplace({entry.major, entry.minor}, index);
    // A device seen before keeps its first index unless this mount is preferred: "/mnt/data" comes
    // first in the map's order, but "/srv" has 4 characters against 9 and takes its place.
    if (!inserted && preferred(entry, table[it->second])) it->second = index;
  }

  std::vector<std::size_t> kept;
  for (const auto& [device, index] : bestOfDevice) kept.push_back(index);
  // bestOfDevice runs by device number; sorting the indexes brings back the table's order.
  std::sort(kept.begin(), kept.end());
  std::vector<MountEntry> volumes;
  for (std::size_t index : kept) volumes.push_back(table[index]);
  return volumes;
}

}  // namespace zalvek
