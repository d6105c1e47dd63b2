#pragma once

#include <cstdint>
#include <string>

#include "scan/Fixed4.h"
#include "scan/Real48.h"

namespace zalvek {

class DriveQueries;

// The values of one drive's measurement. They belong to one pass and are not cleared between its
// drives: a failed query leaves the four counts as the last successful one of the pass wrote them.
struct Measurement {
  std::string RootPath;
  bool QueryOk = false;
  std::uint32_t SectorsPerCluster = 0;
  std::uint32_t BytesPerSector = 0;
  std::uint32_t FreeClusters = 0;
  std::uint32_t TotalClusters = 0;
  Fixed4 FreeBytes;
  Fixed4 TotalBytes;
  Real48 FreePercent;
  std::int32_t FreeRate = 0;

  // The free-space query, then FreeBytes and TotalBytes from the four counts, whether the query
  // succeeded or not: a failed query leaves the counts as they were, here and nowhere else. A byte count beyond the range of Fixed4 raises a fault at the first step
  // whose product does not fit; FreeBytes keeps the last product stored.
  void measure(DriveQueries& drives);
};

// "C:\" for 'C'.
std::string rootPathOf(char letter);

}  // namespace zalvek
