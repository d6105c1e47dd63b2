/*
 * Gathers what one visit learns of a volume, cheapest exit first: a failed or empty space reading
 * ends the visit before the label is tried.
 */
#include "platform/linux/VolumeReading.h"

#include "platform/linux/VolumeLabel.h"

namespace zalvek {

VolumeReading readVolume(const VolumeAddress& address) {
  VolumeReading reading;
  std::optional<DeviceNumber> device = address.device;
  if (address.lookUpDevice) {
    reading.deviceLookedUp = true;
    // The device found here replaces the address's own, even when nothing was found, for both the
    // removable test and the label.
    reading.device = device = blockDeviceNamedBy(address.source);
  }
  if (!address.sysfsRoot.empty()) {
    reading.removable = device && isRemovableDevice(address.sysfsRoot, *device);
  }
  reading.space = statFilesystem(address.mountPoint);
  if (!reading.space || reading.empty() || !address.readLabel) return reading;
  reading.labelRead = true;
  reading.label = address.network ? shareName(address.source)
                                  : readVolumeLabel(address.mountPoint, device, address.byLabelDir);
  return reading;
}

}  // namespace zalvek
