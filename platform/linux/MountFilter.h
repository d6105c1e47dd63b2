#pragma once

#include <vector>

#include "platform/linux/MountEntry.h"

namespace zalvek {

// The mounts that stand behind drive letters: "/" always; then every real filesystem a user
// cares about, leaving out pseudo and system filesystems, system paths, partial mounts (bind
// mounts, subvolumes) and second mounts of one device. Of mounts stacked on one mount point only
// the top one counts. The result keeps the order of the table. Filesystems that report no blocks
// are left out later, once they have answered.
std::vector<MountEntry> selectVolumes(const std::vector<MountEntry>& table);

}  // namespace zalvek
