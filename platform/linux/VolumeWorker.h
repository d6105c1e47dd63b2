#pragma once

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/linux/VisitLatch.h"
#include "platform/linux/VolumeThread.h"

namespace zalvek {

// A thread that runs the calls that may block on one volume (statvfs, opening its root), so that
// the caller can give up after a deadline. A call that is still running blocks the worker: no
// new call starts until it has returned.
class VolumeWorker : public VolumeThread {
 public:
  using Clock = std::chrono::steady_clock;

  // The calls are a few system calls deep; the default of 8 MiB per thread would reserve
  // gigabytes of address space on a machine with thousands of mounts.
  static constexpr std::size_t kStackSize = 256 * 1024;

  // Starts the thread; nullptr when the system cannot start one (thread limit, memory).
  static std::unique_ptr<VolumeWorker> create(std::size_t stackSize = kStackSize);

  // An idle worker is stopped and joined. A worker stuck in a call is detached instead: the call
  // may never return (a FUSE server that holds its answer), and the program must still be able
  // to end. Its state is shared with the thread, so nothing it touches goes away under it.
  ~VolumeWorker() override;
  VolumeWorker(const VolumeWorker&) = delete;
  VolumeWorker& operator=(const VolumeWorker&) = delete;

  // Hands a call to the thread; false (and the call is dropped) while the previous one runs.
  // The latch, when given, is told once the call has returned and its results may be read.
  bool start(std::function<void()> call, std::shared_ptr<VisitLatch> latch = nullptr);
  // Waits until the call last started has returned or the deadline has passed; true when it
  // has returned, so that what it wrote may be read.
  bool waitUntil(Clock::time_point deadline);
  // True when no call is running; what the last call wrote may be read.
  bool idle() override;
  // Both in one.
  bool run(std::function<void()> call, Clock::time_point deadline);

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::function<void()> call;
    std::shared_ptr<VisitLatch> latch;
    bool busy = false;
    bool stop = false;
  };

  VolumeWorker(std::shared_ptr<Shared> shared, pthread_t thread);
  static void serve(Shared& shared);

  std::shared_ptr<Shared> shared_;
  pthread_t thread_;
};

}  // namespace zalvek
