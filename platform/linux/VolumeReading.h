#pragma once

#include <optional>
#include <string>

#include "platform/linux/BlockDevice.h"
#include "platform/linux/FilesystemSpace.h"

namespace zalvek {

// What one visit of a volume's worker learns about it: its space and, when it has blocks, its
// label, read on the same visit of the same mount, so that they speak of one volume.
struct VolumeReading {
  std::optional<FilesystemSpace> space;  // nullopt: statvfs failed
  std::string label;
  bool labelRead = false;              // the label was read on this visit
  bool deviceLookedUp = false;         // the volume's device was looked up on this visit ...
  std::optional<DeviceNumber> device;  // ... and this is what was found
  std::optional<bool> removable;       // whether the device is removable, when read on this visit

  // Reported no blocks (an unlimited tmpfs, a filesystem starting up): no volume to show.
  bool empty() const { return space && space->blocks == 0; }
};

// Where a volume is and what the visit needs to know of it.
struct VolumeAddress {
  std::string mountPoint;
  std::string source;
  bool network = false;                // the label is the share name from the source
  bool lookUpDevice = false;           // the device is found through the source path
  std::optional<DeviceNumber> device;  // else the device, when known
  std::string byLabelDir;              // "/dev/disk/by-label"
  bool readLabel = true;               // false once the mount's label is known
  std::string sysfsRoot;               // "/sys" while the kind is still to be read, else empty
};

// Runs on the volume's worker: every call in it may block on a dead volume.
VolumeReading readVolume(const VolumeAddress& address);

}  // namespace zalvek
