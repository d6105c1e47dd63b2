#include "platform/linux/ClusterCounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/ArithmeticFaults.h"
#include "scan/Measurement.h"
#include "tests/platform/ClusterCountsPrinter.h"
#include "toolkit/Fault.h"

namespace zalvek {
namespace {

constexpr std::uint64_t kTiB = 1ULL << 40;
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

// statvfs's answer with one block size for f_frsize and f_bsize.
FilesystemSpace blocksOf(std::uint64_t size, std::uint64_t blocks, std::uint64_t free,
                         std::uint64_t available) {
  return {size, size, blocks, free, available};
}

TEST(ToClusterCountsTest, ExpressesStatvfsAsFourThirtyTwoBitCounts) {
  const struct {
    const char* what;
    FilesystemSpace space;
    std::optional<ClusterCounts> counts;
  } cases[] = {
      {"blocks of 4096 bytes are clusters of 8 sectors", blocksOf(4096, 1000, 600, 500),
       ClusterCounts{8, 512, 500, 900}},
      {"no reserve: total is the size", blocksOf(4096, 1000, 600, 600),
       ClusterCounts{8, 512, 600, 1000}},
      {"blocks of 512 bytes", blocksOf(512, 10, 10, 10), ClusterCounts{1, 512, 10, 10}},
      {"full volume", blocksOf(1024, 100, 5, 0), ClusterCounts{2, 512, 0, 95}},
      {"largest total that fits", blocksOf(4096, kMax32, 0, 0), ClusterCounts{8, 512, 0, kMax32}},
      {"one over: cluster doubles, counts halve rounding down", blocksOf(4096, 0x100000000, 3, 3),
       ClusterCounts{16, 512, 1, 0x80000000}},
      {"20 TiB of 4096-byte blocks",
       blocksOf(4096, 20 * kTiB / 4096, 7 * kTiB / 4096, 6 * kTiB / 4096),
       ClusterCounts{16, 512, 6 * kTiB / 8192, 19 * kTiB / 8192}},
      {"odd blocks: counted in sectors", blocksOf(100, 1024, 512, 512),
       ClusterCounts{1, 512, 100, 200}},
      {"the unit is f_frsize, not f_bsize", {1024, 4096, 100, 5, 0}, ClusterCounts{2, 512, 0, 95}},
      {"blocks of 4 TiB: more sectors than 32 bits hold", blocksOf(4 * kTiB, 3, 1, 1),
       ClusterCounts{8, 512, 1u << 30, 3u << 30}},
      {"total of zero: all free space reserved", blocksOf(4096, 10, 10, 0), std::nullopt},
      {"total below one sector", blocksOf(100, 3, 0, 0), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(toClusterCounts(c.space), c.counts) << c.what;
}

// Answers that buggy FUSE or network filesystems give.
TEST(ToClusterCountsTest, OddAnswersFollowOneRuleEach) {
  const struct {
    const char* what;
    FilesystemSpace space;
    ClusterCounts counts;
  } cases[] = {
      // Clamped to what was reported: free to the size, available to free.
      {"free above total", blocksOf(4096, 10, 20, 30), {8, 512, 10, 10}},
      {"available above free", blocksOf(4096, 10, 5, 8), {8, 512, 5, 10}},
      {"counts near 2^64", blocksOf(4096, ~0ULL, 0, ~0ULL), {1u << 31, 512, 0, kMax32}},
      // The unit falls back to f_bsize, then to 512 bytes.
      {"f_frsize 0", {0, 4096, 1000, 600, 500}, {8, 512, 500, 900}},
      {"f_frsize 0 and f_bsize 0", {0, 0, 1000, 600, 500}, {1, 512, 500, 900}},
      // Too large for 32-bit counts of 2^32 - 1 sectors at most: held there.
      {"2^60 blocks",
       blocksOf(4096, 1ULL << 60, 1ULL << 59, 1ULL << 59),
       {1u << 31, 512, 1u << 31, kMax32}},
      {"odd blocks beyond 64 bits of bytes",
       blocksOf(1000, ~0ULL / 100, 0, 0),
       {1u << 27, 512, 0, 2684354559u}},
  };
  for (const auto& c : cases) EXPECT_EQ(toClusterCounts(c.space), c.counts) << c.what;
}

// The scan's free-space query answering one drive's counts.
class OneDrive : public DriveQueries {
 public:
  explicit OneDrive(ClusterCounts counts) : counts_(counts) {}
  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view) override { return counts_; }
  DriveKind getDriveType(std::string_view) override { return DriveKind::Fixed; }
  std::string getVolumeLabel(std::string_view) override { return {}; }

 private:
  ClusterCounts counts_;
};

// Counts held at their limit stand for a volume beyond what the measurement can hold, and it
// faults on them as on any such drive; the row then reads "pas de disque".
TEST(ToClusterCountsTest, HugeVolumesOverflowInTheMeasurement) {
  for (const std::uint64_t blocks : {1ULL << 60, ~0ULL}) {
    const auto counts = toClusterCounts(blocksOf(4096, blocks, blocks / 2, blocks / 2));
    ASSERT_TRUE(counts);
    OneDrive drive(*counts);
    Measurement measurement;
    measurement.RootPath = "D:\\";
    try {
      measurement.measure(drive);
      ADD_FAILURE() << blocks << " blocks measured without a fault";
    } catch (const Fault& fault) {
      EXPECT_STREQ(fault.what(), faults::integerOverflow);
    }
  }
  // The largest volume the counts hold exactly measures as it is.
  OneDrive largest(*toClusterCounts(blocksOf(4096, 1ULL << 32, 0, 0)));
  Measurement measurement;
  measurement.measure(largest);
  EXPECT_EQ(measurement.TotalBytes.stored, (4096LL << 32) * 10000);
}

}  // namespace
}  // namespace zalvek
