#pragma once

#include "platform/linux/MountEntry.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// True for filesystems served over the network (by type, or by a "host:/path" or
// "//host/share" source).
bool isNetworkVolume(const MountEntry& entry);

// The drive kind of a mounted volume: CD-ROM, network, RAM disk, removable (when its
// block device or the disk it belongs to is removable) or fixed.
DriveKind volumeKind(const MountEntry& entry, bool removableDevice);

}  // namespace zalvek
