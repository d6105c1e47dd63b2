#pragma once

#include <optional>

#include "platform/linux/FilesystemSpace.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// A filesystem's answer as the four counts of the free-space query.
//
// Free space is what the user may still write (f_bavail); the total is used plus that
// (f_blocks - f_bfree + f_bavail), so that the free share equals df's. Sectors are 512 bytes. A
// cluster is one unit of the counts (f_frsize bytes); when the unit is not a whole number of
// sectors, or more sectors than 32 bits hold, the counts are taken in sectors instead. The
// cluster doubles, halving the counts and rounding down, until the counts fit 32 bits.
//
// Odd answers, as buggy FUSE or network filesystems give them, follow one rule each:
// - A free count above what it is part of is clamped to what was reported: f_bfree to f_blocks,
//   f_bavail to f_bfree. So the free space never exceeds the total and the total never exceeds
//   the reported size.
// - f_frsize 0 falls back to f_bsize, and f_bsize 0 as well to 512 bytes.
// - A volume so large that the cluster would pass 2^32 - 1 sectors (2^72 bytes and more, far
//   beyond the 922 TB the measurement can hold) keeps the last cluster that fits, with each
//   count held to at most 2^32 - 1: its byte count then overflows in the measurement, which
//   shows it as "pas de disque" like any drive over that limit.
// nullopt for a total of zero (all free space reserved, or less than one sector), whose free
// share is undefined.
std::optional<ClusterCounts> toClusterCounts(const FilesystemSpace& space);

}  // namespace zalvek
