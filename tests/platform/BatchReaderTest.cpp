/*
 * Runs the batch reader on real paths, handing it visits that share a latch and blocking on that
 * latch until the reader has dealt with them. Results are then read from the visit objects, which
 * the test keeps by shared pointer. Waits are bounded by five seconds, so a reader that stalls
 * fails the test rather than hanging it.
 */
#include "platform/linux/BatchReader.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/TempDir.h"

namespace zalvek {
namespace {

using namespace std::chrono_literals;
using Clock = VisitLatch::Clock;

std::unique_ptr<BatchReader> started() {
  auto reader = BatchReader::create();
  if (!reader) throw std::runtime_error("no reader thread could be started");
  return reader;
}

std::shared_ptr<BatchVisit> visitOf(const std::string& mountPoint,
                                    const std::shared_ptr<VisitLatch>& latch) {
  VolumeAddress address;
  address.mountPoint = mountPoint;
  address.readLabel = false;
  // Counted before the visit can be posted, so the latch cannot be complete while a visit of the
  // hand-off is still to be made.
  latch->expect();
  return std::make_shared<BatchVisit>(std::make_shared<const VolumeAddress>(address), latch);
}

// One hand-off, many volumes: each is read and done, and the latch is told of every one, also of
// a visit dropped before the reader came to it, which is passed by unread.
TEST(BatchReaderTest, ReadsEveryVisitOfAHandOffAndPassesDroppedOnesBy) {
  const test::TempDir dir;
  struct statvfs expected {};
  ASSERT_EQ(statvfs(dir.path().c_str(), &expected), 0);
  const auto reader = started();
  for (int handOff = 0; handOff < 2; ++handOff) {
    auto latch = std::make_shared<VisitLatch>();
    std::vector<std::shared_ptr<BatchVisit>> visits = {
        visitOf(dir.path().string(), latch), visitOf("/nonexistent/zalvek", latch),
        visitOf(dir.path().string(), latch), visitOf("/", latch)};
    ASSERT_TRUE(visits[2]->drop());
    // Shared pointers of the test's own, so the results stay reachable whatever post does with the
    // vector.
    const auto kept = visits;
    reader->post(visits);
    ASSERT_TRUE(latch->waitUntil(Clock::now() + 5s));

    ASSERT_TRUE(kept[0]->done());
    ASSERT_TRUE(kept[0]->reading.space);
    // Total blocks are compared, not free ones, which other processes can change between the two
    // statvfs calls.
    EXPECT_EQ(kept[0]->reading.space->blocks, expected.f_blocks);
    EXPECT_TRUE(kept[1]->done());
    EXPECT_FALSE(kept[1]->reading.space);  // statvfs failed
    EXPECT_EQ(kept[2]->state.load(), BatchVisit::Dropped);
    EXPECT_FALSE(kept[2]->reading.space);
    EXPECT_FALSE(kept[2]->drop());  // dropped once
    EXPECT_TRUE(kept[3]->done());
    EXPECT_FALSE(kept[3]->drop());  // a visit made is not dropped
  }
}

TEST(BatchReaderTest, IdleOnceItsVisitsAreMade) {
  const auto reader = started();
  EXPECT_TRUE(reader->idle());
  auto latch = std::make_shared<VisitLatch>();
  reader->post({visitOf("/", latch)});
  ASSERT_TRUE(latch->waitUntil(Clock::now() + 5s));
  // The latch may be complete shortly before the reader counts as idle, so idleness is polled
  // rather than expected at once.
  const auto end = Clock::now() + 5s;
  while (!reader->idle() && Clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(reader->idle());
}

}  // namespace
}  // namespace zalvek
