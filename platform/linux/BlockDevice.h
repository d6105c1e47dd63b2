#pragma once

#include <optional>
#include <string>

#include "platform/linux/MountEntry.h"

namespace zalvek {

// A block device number.
struct DeviceNumber {
  unsigned major = 0;
  unsigned minor = 0;
  friend bool operator==(const DeviceNumber&, const DeviceNumber&) = default;
};

// The mount's own device number when it is a real one; nullopt for the anonymous numbers
// (major 0) of btrfs, FUSE, tmpfs and the like. Reads nothing.
std::optional<DeviceNumber> realDeviceOf(const MountEntry& entry);

// True for a mount with an anonymous device number whose source names a node under /dev (btrfs
// and other filesystems over a block device): its device is found through that node.
bool needsDeviceLookup(const MountEntry& entry);

// The block device that a source path names. The path comes from the mount table, and a user may
// give a FUSE mount any source, even one that leads through "/dev/../" into a hung mount: this
// runs on the volume's worker, never on the user-interface thread.
std::optional<DeviceNumber> blockDeviceNamedBy(const std::string& source);

// True when the block device, or the disk it is a partition of, is marked removable in sysfs
// (sysfsRoot is "/sys" on a running system).
bool isRemovableDevice(const std::string& sysfsRoot, DeviceNumber device);

}  // namespace zalvek
