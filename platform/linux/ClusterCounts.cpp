#include "platform/linux/ClusterCounts.h"

#include <algorithm>
#include <limits>

namespace zalvek {

namespace {

constexpr std::uint64_t kSectorSize = 512;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// A count of blocks in 512-byte sectors, for block sizes that are not a multiple of 512.
std::optional<std::uint64_t> inSectors(std::uint64_t count, std::uint64_t blockSize) {
  std::uint64_t bytes = 0;
  if (__builtin_mul_overflow(count, blockSize, &bytes)) return std::nullopt;
  return bytes / kSectorSize;
}

}  // namespace

std::optional<ClusterCounts> toClusterCounts(const FilesystemSpace& space) {
  if (space.blockSize == 0) return std::nullopt;
  std::uint64_t used = space.blocks - std::min(space.freeBlocks, space.blocks);
  std::uint64_t total = 0;
  if (__builtin_add_overflow(used, space.availableBlocks, &total)) return std::nullopt;
  std::uint64_t free = space.availableBlocks;
  std::uint64_t sectorsPerCluster = space.blockSize / kSectorSize;

  if (space.blockSize % kSectorSize != 0) {
    const auto totalSectors = inSectors(total, space.blockSize);
    const auto freeSectors = inSectors(free, space.blockSize);
    if (!totalSectors || !freeSectors) return std::nullopt;
    total = *totalSectors;
    free = *freeSectors;
    sectorsPerCluster = 1;
  }

  while (total > kMax32 || free > kMax32) {
    if (sectorsPerCluster > kMax32) return std::nullopt;
    sectorsPerCluster *= 2;
    total /= 2;
    free /= 2;
  }
  if (total == 0 || sectorsPerCluster > kMax32) return std::nullopt;
  return ClusterCounts{static_cast<std::uint32_t>(sectorsPerCluster),
                       static_cast<std::uint32_t>(kSectorSize), static_cast<std::uint32_t>(free),
                       static_cast<std::uint32_t>(total)};
}

}  // namespace zalvek
