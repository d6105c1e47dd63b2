// The threads that read volumes, with scripted reads that the test holds and lets go.
#include "platform/linux/ReadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zalvek {
namespace {

using namespace std::chrono_literals;
using Clock = ReadPool::Clock;

// Reads that answer at once, except those of the volumes held, which wait until let go. Shared
// with the pool's threads, which may outlive a test's pool.
struct Script : std::enable_shared_from_this<Script> {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<std::string> held;
  std::vector<std::string> read;  // in the order the reads began
  std::set<std::thread::id> threads;

  ReadPool::Reader reader() {
    return [self = shared_from_this(), this](const VolumeAddress& address) {
      std::unique_lock lock(mutex);
      read.push_back(address.mountPoint);
      threads.insert(std::this_thread::get_id());
      changed.wait(lock, [&] { return !held.contains(address.mountPoint); });
      VolumeReading reading;
      reading.label = address.mountPoint;
      return reading;
    };
  }
  void hold(const std::string& volume) {
    std::lock_guard lock(mutex);
    held.insert(volume);
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      held.clear();
    }
    changed.notify_all();
  }
};

std::vector<ReadPool::Read> reads(std::initializer_list<std::uint64_t> volumes) {
  std::vector<ReadPool::Read> out;
  for (const std::uint64_t volume : volumes) {
    auto address = std::make_shared<VolumeAddress>();
    address->mountPoint = "/v" + std::to_string(volume);
    out.push_back({volume, std::move(address)});
  }
  return out;
}

std::vector<std::uint64_t> ended(ReadPool& pool) {
  std::vector<std::uint64_t> volumes;
  for (const ReadPool::Done& done : pool.takeDone()) {
    EXPECT_EQ(done.reading.label, "/v" + std::to_string(done.volume));
    volumes.push_back(done.volume);
  }
  return volumes;
}

TEST(ReadPoolTest, OneThreadReadsAPostInOrderOffTheCallersThread) {
  auto script = std::make_shared<Script>();
  ReadPool pool(5, {}, script->reader());
  for (int pass = 0; pass < 3; ++pass) {
    pool.post(reads({1, 2, 3}));
    pool.waitUntil(Clock::now() + 10s);
    EXPECT_EQ(ended(pool), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_TRUE(pool.takeBackQueued().empty());
  }
  EXPECT_EQ(pool.threads(), 1);
  EXPECT_EQ(script->threads.size(), 1u);
  EXPECT_FALSE(script->threads.contains(std::this_thread::get_id()));
}

// A read that blocks holds its thread: once the reads have stalled behind it for a while, the
// wait starts another thread for them, up to the limit; once the blocked reads return, the
// threads left idle beside another end.
TEST(ReadPoolTest, BlockedReadsHoldTheirThreadsAndTheOthersGoOnAnother) {
  auto script = std::make_shared<Script>();
  ReadPool pool(3, {}, script->reader());
  script->hold("/v1");
  const auto start = Clock::now();
  pool.post(reads({1, 2, 3}));
  pool.waitUntil(start + 1s);  // 1 never ends in time
  EXPECT_GE(Clock::now() - start, 1s);
  EXPECT_EQ(ended(pool), (std::vector<std::uint64_t>{2, 3}));
  EXPECT_TRUE(pool.takeBackQueued().empty());
  EXPECT_EQ(pool.threads(), 2);

  // Each blocked read takes a thread; at the limit, what is posted waits.
  for (const std::uint64_t volume : {4, 5}) {
    script->hold("/v" + std::to_string(volume));
    pool.post(reads({volume}));
    pool.waitUntil(Clock::now() + 10ms);
  }
  EXPECT_EQ(pool.threads(), 3);
  pool.post(reads({6}));
  pool.waitUntil(Clock::now() + 10ms);
  EXPECT_EQ(pool.threads(), 3);
  EXPECT_EQ(pool.takeBackQueued(), std::vector<std::uint64_t>{6});

  script->release();
  const auto end = Clock::now() + 10s;
  while (pool.threads() > 1 && Clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(pool.threads(), 1);
  std::vector<std::uint64_t> returned = ended(pool);
  std::sort(returned.begin(), returned.end());
  EXPECT_EQ(returned, (std::vector<std::uint64_t>{1, 4, 5}));
}

TEST(ReadPoolTest, WaitIsForTheLastPostOnly) {
  auto script = std::make_shared<Script>();
  ReadPool pool(3, {}, script->reader());
  script->hold("/v1");
  pool.post(reads({1}));
  pool.waitUntil(Clock::now() + 10ms);
  pool.post(reads({2}));
  const auto start = Clock::now();
  pool.waitUntil(start + 10s);  // does not wait for the blocked read of the post before
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(ended(pool), std::vector<std::uint64_t>{2});
  script->release();
}

TEST(ReadPoolTest, ThreadRefusedLeavesTheReadsQueuedUntilAThreadCanStart) {
  auto script = std::make_shared<Script>();
  bool refuse = true;
  ReadPool pool(
      3, [&] { return !refuse; }, script->reader());
  pool.post(reads({1, 2}));
  pool.waitUntil(Clock::now() + 10ms);
  EXPECT_EQ(pool.threads(), 0);
  EXPECT_EQ(pool.takeBackQueued(), (std::vector<std::uint64_t>{1, 2}));
  refuse = false;
  pool.post(reads({1, 2}));
  pool.waitUntil(Clock::now() + 10s);
  EXPECT_EQ(ended(pool), (std::vector<std::uint64_t>{1, 2}));
}

TEST(ReadPoolTest, DestroyingThePoolDoesNotWaitForABlockedRead) {
  auto script = std::make_shared<Script>();
  auto pool = std::make_unique<ReadPool>(3, std::function<bool()>{}, script->reader());
  script->hold("/v1");
  pool->post(reads({1}));
  pool->waitUntil(Clock::now() + 10ms);
  const auto start = Clock::now();
  pool.reset();
  EXPECT_LT(Clock::now() - start, 1s);
  script->release();  // the read returns into state it shares with its thread
  std::this_thread::sleep_for(10ms);
}

}  // namespace
}  // namespace zalvek
