#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zalvek {

// Counts the visits of one pass that have not ended yet, so that the caller can wait once for
// all of them instead of once per volume. Shared with the workers: a visit stuck past the pass
// still arrives at it later.
class VisitLatch {
 public:
  using Clock = std::chrono::steady_clock;

  void expect() {
    std::lock_guard lock(mutex_);
    ++pending_;
  }
  void arrive() {
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      last = --pending_ == 0;
    }
    if (last) allArrived_.notify_all();
  }
  // True when every expected visit has arrived before the deadline.
  bool waitUntil(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return allArrived_.wait_until(lock, deadline, [this] { return pending_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable allArrived_;
  int pending_ = 0;
};

}  // namespace zalvek
