#pragma once

#include <cstdint>
#include <optional>

#include "platform/linux/FilesystemSpace.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// Free space is what the user may still write (f_bavail); the total is used plus that
// (f_blocks - f_bfree + f_bavail), so that the free share equals df's. Sectors are 512 bytes, a
// cluster is one block; the cluster doubles (halving the counts, rounding down) until the counts
// fit 32 bits. nullopt when the answer cannot be expressed, including a total of zero, which
// would make the free share undefined.
std::optional<ClusterCounts> toClusterCounts(const FilesystemSpace& space);

}  // namespace zalvek
