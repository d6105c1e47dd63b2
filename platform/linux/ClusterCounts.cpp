/*
 * Clamps the reported block counts, picks a cluster size in sectors and scales both until they
 * fit, narrowing to 32 bits only at the end.
 */
#include "platform/linux/ClusterCounts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zalvek {

namespace {

// Every product of two 64-bit counts fits; GCC and Clang have the type, __extension__ keeps
// -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Wide;

constexpr Wide kSectorSize = 512;
constexpr Wide kMax32 = std::numeric_limits<std::uint32_t>::max();

std::uint32_t held(Wide count) {
  return static_cast<std::uint32_t>(std::min(count, kMax32));
}

}  // namespace

std::optional<ClusterCounts> toClusterCounts(const FilesystemSpace& space) {
  const Wide unit = space.fragmentSize != 0 ? space.fragmentSize
                    : space.blockSize != 0  ? space.blockSize
                                            : std::uint64_t{kSectorSize};
  // Clamped before the subtraction below, which would otherwise wrap around when more blocks are
  // free than exist.
  const std::uint64_t freeBlocks = std::min(space.freeBlocks, space.blocks);
  const std::uint64_t available = std::min(space.availableBlocks, freeBlocks);

  Wide sectorsPerCluster = unit / kSectorSize;
  Wide free = available;
  Wide total = space.blocks - freeBlocks + available;
  if (unit % kSectorSize != 0 || sectorsPerCluster > kMax32) {
    sectorsPerCluster = 1;
    free = free * unit / kSectorSize;
    total = total * unit / kSectorSize;
  }
  if (total == 0) return std::nullopt;
  // With 4096-byte units, 2^33 blocks start at 8 sectors per cluster; two halvings give 2^31
  // clusters of 32 sectors, the same 2^45 bytes. One halving leaves 2^32, still one too many.
  while (total > kMax32 && sectorsPerCluster <= kMax32 / 2) {
    sectorsPerCluster *= 2;
    total /= 2;
    free /= 2;
  }
  return ClusterCounts{held(sectorsPerCluster), static_cast<std::uint32_t>(kSectorSize), held(free),
                       held(total)};
}

}  // namespace zalvek
