#include "platform/linux/BlockDevice.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>

namespace zalvek {

namespace {

// The flag in a sysfs "removable" file; nullopt when the file is missing.
std::optional<bool> readFlag(const std::string& path) {
  std::ifstream in(path);
  char value = 0;
  if (!(in >> value)) return std::nullopt;
  return value == '1';
}

}  // namespace

std::optional<DeviceNumber> realDeviceOf(const MountEntry& entry) {
  if (entry.major == 0) return std::nullopt;
  return DeviceNumber{entry.major, entry.minor};
}

bool needsDeviceLookup(const MountEntry& entry) {
  return entry.major == 0 && entry.source.starts_with("/dev/");
}

std::optional<DeviceNumber> blockDeviceNamedBy(const std::string& source) {
  struct stat st {};
  if (stat(source.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return std::nullopt;
  return DeviceNumber{::major(st.st_rdev), ::minor(st.st_rdev)};
}

bool isRemovableDevice(const std::string& sysfsRoot, DeviceNumber device) {
  // /sys/dev/block/M:m links to the device's directory; a partition has no "removable" file
  // of its own, its disk (the directory above) has.
  const std::string dir =
      sysfsRoot + "/dev/block/" + std::to_string(device.major) + ":" + std::to_string(device.minor);
  if (auto own = readFlag(dir + "/removable")) return *own;
  return readFlag(dir + "/../removable").value_or(false);
}

}  // namespace zalvek
