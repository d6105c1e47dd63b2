#include "platform/linux/ClusterCounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace zalvek {
namespace {

TEST(ToClusterCountsTest, ExpressesStatvfsAsFourThirtyTwoBitCounts) {
  constexpr std::uint64_t kTiB = 1ULL << 40;
  const struct {
    const char* what;
    FilesystemSpace space;
    std::optional<ClusterCounts> counts;
  } cases[] = {
      {"blocks of 4096 bytes are clusters of 8 sectors",
       {4096, 1000, 600, 500},
       ClusterCounts{8, 512, 500, 900}},
      {"no reserve: total is the size", {4096, 1000, 600, 600}, ClusterCounts{8, 512, 600, 1000}},
      {"blocks of 512 bytes", {512, 10, 10, 10}, ClusterCounts{1, 512, 10, 10}},
      {"full volume", {1024, 100, 5, 0}, ClusterCounts{2, 512, 0, 95}},
      {"largest total that fits", {4096, 0xFFFFFFFF, 0, 0}, ClusterCounts{8, 512, 0, 0xFFFFFFFF}},
      {"one over: cluster doubles, counts halve rounding down",
       {4096, 0x100000000, 3, 3},
       ClusterCounts{16, 512, 1, 0x80000000}},
      {"20 TiB of 4096-byte blocks",
       {4096, 20 * kTiB / 4096, 7 * kTiB / 4096, 6 * kTiB / 4096},
       ClusterCounts{16, 512, 6 * kTiB / 8192, 19 * kTiB / 8192}},
      {"odd blocks: counted in sectors", {100, 1024, 512, 512}, ClusterCounts{1, 512, 100, 200}},
      {"free reported above total blocks", {4096, 10, 20, 30}, ClusterCounts{8, 512, 30, 30}},
      {"no block size", {0, 10, 5, 5}, std::nullopt},
      {"total of zero", {4096, 10, 10, 0}, std::nullopt},
      {"sum beyond 64 bits", {4096, ~0ULL, 0, ~0ULL}, std::nullopt},
      {"odd blocks beyond 64 bits", {1000, ~0ULL / 100, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(toClusterCounts(c.space), c.counts) << c.what;
}

TEST(ToClusterCountsTest, HugeBlocksWithHugeCountsHaveNoCounts) {
  // A cluster of more than 2^32 sectors cannot be written: the query fails.
  EXPECT_EQ(toClusterCounts({1ULL << 50, ~0ULL >> 1, 0, ~0ULL >> 1}), std::nullopt);
}

}  // namespace
}  // namespace zalvek
