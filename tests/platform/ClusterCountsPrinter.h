#pragma once

#include <ostream>

#include "toolkit/DriveQueries.h"

namespace zalvek {

// Test failures show the four counts rather than the record's bytes.
inline void PrintTo(const ClusterCounts& counts, std::ostream* out) {
  *out << "{" << counts.sectorsPerCluster << " sectors of " << counts.bytesPerSector << " bytes, "
       << counts.freeClusters << " free of " << counts.totalClusters << "}";
}

}  // namespace zalvek
