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

// The block device a mount lives on: the mount's own device number when it is a real one;
// otherwise (btrfs and other filesystems with anonymous device numbers) the device node named
// by its source under /dev. Only /dev is looked at, never the mount point, so this cannot hang
// on a dead volume.
std::optional<DeviceNumber> blockDeviceOf(const MountEntry& entry);

// True when the block device, or the disk it is a partition of, is marked removable in sysfs
// (sysfsRoot is "/sys" on a running system).
bool isRemovableDevice(const std::string& sysfsRoot, DeviceNumber device);

}  // namespace zalvek
