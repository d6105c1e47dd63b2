#include "platform/linux/VolumeWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace zalvek {
namespace {

using namespace std::chrono_literals;
using Clock = VolumeWorker::Clock;

// A call that does not return until the test lets it.
struct Gate {
  std::promise<void> opened;
  std::shared_future<void> open = opened.get_future().share();
  std::atomic<int> entered = 0;
};

// A worker that has started; the tests cannot go on without one.
VolumeWorker& started(std::unique_ptr<VolumeWorker>& worker) {
  worker = VolumeWorker::create();
  if (!worker) throw std::runtime_error("no worker thread could be started");
  return *worker;
}

TEST(VolumeWorkerTest, CallRunsOnTheWorkerAndItsResultCanBeRead) {
  std::unique_ptr<VolumeWorker> owner;
  VolumeWorker& worker = started(owner);
  auto result = std::make_shared<std::thread::id>();
  ASSERT_TRUE(worker.run([result] { *result = std::this_thread::get_id(); }, Clock::now() + 1s));
  EXPECT_NE(*result, std::thread::id{});
  EXPECT_NE(*result, std::this_thread::get_id());
  EXPECT_TRUE(worker.run([] {}, Clock::now() + 1s));  // and again
}

TEST(VolumeWorkerTest, StuckCallFailsAtTheDeadlineAndBlocksNewCallsUntilItReturns) {
  std::unique_ptr<VolumeWorker> owner;
  VolumeWorker& worker = started(owner);
  auto gate = std::make_shared<Gate>();
  const auto start = Clock::now();
  EXPECT_FALSE(worker.run(
      [gate] {
        ++gate->entered;
        gate->open.wait();
      },
      start + 30ms));
  EXPECT_GE(Clock::now() - start, 30ms);

  // Refused at once while stuck; the refused call never runs.
  auto ran = std::make_shared<std::atomic<bool>>(false);
  const auto refused = Clock::now();
  EXPECT_FALSE(worker.idle());
  EXPECT_FALSE(worker.run([ran] { *ran = true; }, refused + 1s));
  EXPECT_LT(Clock::now() - refused, 100ms);
  EXPECT_EQ(gate->entered, 1);

  gate->opened.set_value();
  EXPECT_TRUE(worker.waitUntil(Clock::now() + 1s));
  EXPECT_TRUE(worker.idle());
  EXPECT_TRUE(worker.run([] {}, Clock::now() + 1s));
  EXPECT_FALSE(*ran);
}

TEST(VolumeWorkerTest, StartedCallsCanBeAwaitedTogether) {
  std::unique_ptr<VolumeWorker> ownerA, ownerB;
  VolumeWorker& a = started(ownerA);
  VolumeWorker& b = started(ownerB);
  auto gate = std::make_shared<Gate>();
  ASSERT_TRUE(a.start([] {}));
  ASSERT_TRUE(b.start([gate] { gate->open.wait(); }));
  const auto deadline = Clock::now() + 30ms;
  EXPECT_TRUE(a.waitUntil(deadline));
  EXPECT_FALSE(b.waitUntil(deadline));
  gate->opened.set_value();
}

// One wait for the calls of several workers: it ends when the last has returned, or at the
// deadline; once it has ended, every worker it waited for is idle and its result may be read.
TEST(VolumeWorkerTest, LatchAwaitsTheCallsOfSeveralWorkersAtOnce) {
  std::unique_ptr<VolumeWorker> ownerA, ownerB;
  VolumeWorker& a = started(ownerA);
  VolumeWorker& b = started(ownerB);
  auto gate = std::make_shared<Gate>();
  auto latch = std::make_shared<VisitLatch>();
  ASSERT_TRUE(a.start([] {}, latch));
  ASSERT_TRUE(b.start([gate] { gate->open.wait(); }, latch));
  EXPECT_FALSE(b.start([] {}, latch));  // refused: not counted
  const auto start = Clock::now();
  EXPECT_FALSE(latch->waitUntil(start + 30ms));
  EXPECT_GE(Clock::now() - start, 30ms);
  EXPECT_TRUE(a.idle());

  gate->opened.set_value();
  EXPECT_TRUE(latch->waitUntil(Clock::now() + 1s));
  EXPECT_TRUE(b.idle());

  // A later pass with a new latch; the quick calls end at once.
  for (int round = 0; round < 100; ++round) {
    auto next = std::make_shared<VisitLatch>();
    auto result = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(a.start([result] { *result += 1; }, next));
    ASSERT_TRUE(b.start([result] { *result += 2; }, next));
    ASSERT_TRUE(next->waitUntil(Clock::now() + 1s));
    ASSERT_TRUE(a.idle() && b.idle());
    ASSERT_EQ(*result, 3);
  }
}

TEST(VolumeWorkerTest, DestructionDoesNotWaitForAStuckCall) {
  auto gate = std::make_shared<Gate>();
  auto finished = std::make_shared<std::promise<void>>();
  std::unique_ptr<VolumeWorker> worker;
  started(worker);
  EXPECT_FALSE(worker->run(
      [gate, finished] {
        gate->open.wait();
        finished->set_value();
      },
      Clock::now() + 10ms));
  const auto start = Clock::now();
  worker.reset();
  EXPECT_LT(Clock::now() - start, 100ms);
  // The detached call still ends properly once it can.
  gate->opened.set_value();
  EXPECT_EQ(finished->get_future().wait_for(1s), std::future_status::ready);
}

TEST(VolumeWorkerTest, IdleWorkerEndsItsThreadOnDestruction) {
  std::weak_ptr<int> alive;
  {
    std::unique_ptr<VolumeWorker> owner;
    VolumeWorker& worker = started(owner);
    auto token = std::make_shared<int>(0);
    alive = token;
    ASSERT_TRUE(worker.run([token] {}, Clock::now() + 1s));
  }
  // The call and what it held are gone by the time the worker is.
  EXPECT_TRUE(alive.expired());
}

// The system refuses the thread (here: a stack larger than the address space): no worker, and
// nothing thrown.
TEST(VolumeWorkerTest, ThreadThatCannotStartGivesNoWorker) {
  EXPECT_EQ(VolumeWorker::create(std::size_t{1} << 62), nullptr);
  EXPECT_NE(VolumeWorker::create(), nullptr);
}

// Each worker reserves a small stack, not the system's default of 8 MiB.
TEST(VolumeWorkerTest, ThreadRunsOnASmallStack) {
  std::unique_ptr<VolumeWorker> owner;
  VolumeWorker& worker = started(owner);
  auto size = std::make_shared<std::size_t>(0);
  ASSERT_TRUE(worker.run(
      [size] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
        pthread_attr_getstacksize(&attributes, size.get());
        pthread_attr_destroy(&attributes);
      },
      Clock::now() + 1s));
  EXPECT_GE(*size, VolumeWorker::kStackSize);
  // Far below the default of 8 MiB; ThreadSanitizer adds its own thread state (about 650 KiB).
  EXPECT_LE(*size, std::size_t{1} << 20);
}

}  // namespace
}  // namespace zalvek
