#include <gtest/gtest.h>

#include "platform/sim/SimDrives.h"
#include "scan/Measurement.h"
#include "toolkit/Fault.h"

namespace zalvek {
namespace {

class MeasurementTest : public ::testing::Test {
 protected:
  Measurement measure(SimDrives::Counts counts) {
    drives.set('C', counts);
    Measurement m;
    m.RootPath = "C:\\";
    m.measure(drives);
    return m;
  }

  SimDrives drives;
};

TEST_F(MeasurementTest, ByteCountsAreTheExactProductsOfTheCounts) {
  struct Case {
    SimDrives::Counts counts;
    std::int64_t freeBytes;
    std::int64_t totalBytes;
  };
  const Case cases[] = {
      {{8, 512, 1, 3}, 4096, 12288},
      {{8, 512, 0, 3000000000u}, 0, 12288000000000},  // counts of 2^31 and more stay positive
      {{16, 4096, 4294967295u, 4294967295u}, 281474976645120, 281474976645120},
      {{0xFFFFFFFFu, 1, 1, 1}, 4294967295, 4294967295},
  };
  for (const Case& c : cases) {
    const Measurement m = measure(c.counts);
    EXPECT_TRUE(m.QueryOk);
    EXPECT_EQ(m.FreeBytes.stored, c.freeBytes * 10000);
    EXPECT_EQ(m.TotalBytes.stored, c.totalBytes * 10000);
  }
}

// A product beyond the signed 64-bit range stops the measurement at that step; FreeBytes holds
// what its last completed step stored.
TEST_F(MeasurementTest, OverflowStopsAtTheFirstStepThatDoesNotFit) {
  struct Case {
    const char* where;
    SimDrives::Counts counts;
    std::int64_t freeStored;
  };
  const Case cases[] = {
      // free x sectors overflows: FreeBytes is the free cluster count alone
      {"free x sectors", {0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1}, 4294967295LL * 10000},
      // (free x sectors) x bytes overflows: FreeBytes is free x sectors
      {"free x bytes", {65536, 0xFFFFFFFFu, 65536, 1}, 65536LL * 65536 * 10000},
      // the total overflows: FreeBytes is complete
      {"total", {5368709, 1, 4, 300000000}, 21474836LL * 10000},
  };
  for (const Case& c : cases) {
    drives.set('C', c.counts);
    Measurement m;
    m.RootPath = "C:\\";
    EXPECT_THROW(m.measure(drives), Fault) << c.where;
    EXPECT_TRUE(m.QueryOk) << c.where;
    EXPECT_EQ(m.FreeBytes.stored, c.freeStored) << c.where;
  }
}

TEST_F(MeasurementTest, LargestByteCountFixed4Holds) {
  // 214,748 clusters of 4,294,967,295 bytes are 922,335,636,666,660 bytes, just under the
  // 922,337,203,685,477 Fixed4 holds; one cluster more goes beyond it.
  const Measurement m = measure({0xFFFFFFFFu, 1, 0, 214748});
  EXPECT_EQ(m.TotalBytes.stored, 4294967295LL * 214748 * 10000);
  EXPECT_THROW(measure({0xFFFFFFFFu, 1, 0, 214749}), Fault);
}

TEST_F(MeasurementTest, FailedQueryFormsTheByteCountsAgainFromTheCountsItLeft) {
  drives.set('C', {8, 512, 1, 3});
  Measurement m;
  m.RootPath = "C:\\";
  m.measure(drives);
  m.RootPath = "D:\\";  // nothing behind D:
  m.measure(drives);
  EXPECT_FALSE(m.QueryOk);
  EXPECT_EQ(m.FreeClusters, 1u);
  EXPECT_EQ(m.TotalBytes.stored, 12288LL * 10000);
}

}  // namespace
}  // namespace zalvek
