#pragma once

#include <string>

namespace zalvek {

// One line of /proc/self/mountinfo, with its text fields unescaped.
struct MountEntry {
  int mountId = 0;
  unsigned major = 0;  // device number of the filesystem (st_dev of its files)
  unsigned minor = 0;
  std::string root;           // the directory of the filesystem that is mounted ("/" for all of it)
  std::string mountPoint;     // where it is mounted
  std::string fsType;         // with its subtype, as in "fuse.sshfs"
  std::string source;         // the device or share, as in "/dev/sda1" or "server:/export"
  bool projectQuota = false;  // mounted with project quotas (its statfs may read the quota file)

  friend bool operator==(const MountEntry&, const MountEntry&) = default;
};

}  // namespace zalvek
