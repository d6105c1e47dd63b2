#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/BlockDevice.h"

namespace zalvek {

// The name of a network share from its source: "share" of "//host/share/dir", "data" of
// "host:/srv/data", the host when the export is the server's root; other sources as they stand.
std::string shareName(std::string_view source);

// Undoes udev's "\xHH" escapes in a /dev/disk/by-label name.
std::string unescapeUdevName(std::string_view name);

// The label of a local volume: the filesystem's own (FS_IOC_GETFSLABEL on its root), else the
// udev name in byLabelDir whose device node is the volume's device, else its mount point. Opens
// the mount point, so it runs off the user-interface thread.
std::string readVolumeLabel(const std::string& mountPoint, std::optional<DeviceNumber> device,
                            const std::string& byLabelDir);

}  // namespace zalvek
