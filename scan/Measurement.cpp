#include "scan/Measurement.h"

#include "scan/ArithmeticFaults.h"
#include "toolkit/DriveQueries.h"
#include "toolkit/Fault.h"

namespace zalvek {
namespace {

// One step of a byte count: the exact product, or a fault when it leaves the 64-bit range.
std::int64_t checkedProduct(std::int64_t stored, std::uint32_t factor) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(stored, static_cast<std::int64_t>(factor), &product)) {
    throw Fault(faults::integerOverflow);
  }
  return product;
}

}  // namespace

std::string rootPathOf(char letter) { return std::string{letter, ':', '\\'}; }

void Measurement::measure(DriveQueries& drives) {
  const std::optional<ClusterCounts> counts = drives.getDiskFreeSpace(RootPath);
  QueryOk = counts.has_value();
  if (counts) {
    SectorsPerCluster = counts->sectorsPerCluster;
    BytesPerSector = counts->bytesPerSector;
    FreeClusters = counts->freeClusters;
    TotalClusters = counts->totalClusters;
  }
  // Each step stores its product before the next may fail, so FreeBytes shows how far it got.
  FreeBytes.stored = checkedProduct(Fixed4::scale, FreeClusters);
  FreeBytes.stored = checkedProduct(FreeBytes.stored, SectorsPerCluster);
  FreeBytes.stored = checkedProduct(FreeBytes.stored, BytesPerSector);
  TotalBytes.stored = checkedProduct(Fixed4::scale, SectorsPerCluster);
  TotalBytes.stored = checkedProduct(TotalBytes.stored, BytesPerSector);
  TotalBytes.stored = checkedProduct(TotalBytes.stored, TotalClusters);
}

}  // namespace zalvek
