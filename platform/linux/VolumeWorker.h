#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zalvek {

// A thread that runs the calls that may block on one volume (statvfs, opening its root), so that
// the caller can give up after a deadline. A call that is still running blocks the worker: no
// new call starts until it has returned.
class VolumeWorker {
 public:
  using Clock = std::chrono::steady_clock;

  VolumeWorker();
  // An idle worker is stopped and joined. A worker stuck in a call is detached instead: the call
  // may never return (a FUSE server that holds its answer), and the program must still be able
  // to end. Its state is shared with the thread, so nothing it touches goes away under it.
  ~VolumeWorker();
  VolumeWorker(const VolumeWorker&) = delete;
  VolumeWorker& operator=(const VolumeWorker&) = delete;

  // Hands a call to the thread; false (and the call is dropped) while the previous one runs.
  bool start(std::function<void()> call);
  // Waits until the call last started has returned or the deadline has passed; true when it
  // has returned, so that what it wrote may be read.
  bool waitUntil(Clock::time_point deadline);
  // Both in one.
  bool run(std::function<void()> call, Clock::time_point deadline);

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::function<void()> call;
    bool busy = false;
    bool stop = false;
  };
  static void serve(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace zalvek
