#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/linux/MountEntry.h"

namespace zalvek {

// The mount points whose statvfs, label and kind can be read without any risk of blocking: local
// filesystems whose statfs answers from memory (tmpfs, ext2/3/4, xfs, btrfs, f2fs), on a mount
// point reached only through mounts of such filesystems or of the kernel's own in-memory ones
// (a path through a FUSE, network or automount directory may block in its lookup). A volume
// whose source must still be looked up on /dev is left out: a FUSE mount may name any source.
// Everything else may hang for minutes and needs a thread of its own.
std::unordered_set<std::string> hangFreeMountPoints(const std::vector<MountEntry>& table);

// Of those, the volumes whose statfs is a sum of counters in memory, taking no lock that a
// write to the device may hold (tmpfs, ext2/3/4 and XFS without project quotas, whose statfs
// reads the quota file): cheaper to read where the question is asked than to hand over.
bool readsInPlace(const MountEntry& volume);

}  // namespace zalvek
