#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/linux/VolumeReading.h"

namespace zalvek {

// The threads that read volumes for the drive queries, so that the user-interface thread never
// waits on a volume longer than it chooses to. Reads queue up and are served in order, by one
// thread as long as it is enough: a pass then costs one wake of one thread however many volumes
// it reads. A read that blocks (a dead server) holds its thread: once no read has begun or ended
// for kStall while others wait behind it, the caller's wait starts another thread for them, up to
// maxThreads (see ReadScheduler), so that one dead volume does not keep the others from answering
// within the deadline. A thread left idle beside another idle one ends.
//
// Threads are detached and share their state with the pool, so that destroying the pool never
// waits for a read that may never return, and the read never touches freed state.
class ReadPool {
 public:
  using Clock = std::chrono::steady_clock;
  using Reader = std::function<VolumeReading(const VolumeAddress&)>;

  struct Read {
    std::uint64_t volume = 0;
    std::shared_ptr<const VolumeAddress> address;
  };
  struct Done {
    std::uint64_t volume = 0;
    VolumeReading reading;
  };

  // The calls are a few system calls deep; the default of 8 MiB per thread would reserve
  // hundreds of megabytes of address space for threads stuck in dead servers.
  static constexpr std::size_t kStackSize = 256 * 1024;
  // A read of a healthy volume takes microseconds; one that holds its thread this long while
  // others wait is taken for stuck.
  static constexpr std::chrono::milliseconds kStall{10};

  // mayStartThread stands for the system's own refusal in tests; reader for readVolume.
  explicit ReadPool(int maxThreads, std::function<bool()> mayStartThread = {},
                    Reader reader = &readVolume);
  ~ReadPool();
  ReadPool(const ReadPool&) = delete;
  ReadPool& operator=(const ReadPool&) = delete;

  // Queues the reads behind those not yet begun, and wakes an idle thread, or starts one when
  // none is idle (and the limit and the system allow).
  void post(std::vector<Read> reads);
  // Waits until every read of the last post has ended, or until the deadline; starts another
  // thread when the reads stall (see kStall).
  void waitUntil(Clock::time_point deadline);
  // The reads that have ended since the last call, in the order they ended.
  std::vector<Done> takeDone();
  // Takes back the reads not begun; their volumes, in queue order.
  std::vector<std::uint64_t> takeBackQueued();
  // Threads running now, idle or reading.
  int threads() const;

 private:
  struct Queued {
    Read read;
    std::uint64_t post = 0;
  };
  struct Shared {
    Reader reader;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable lastPostEnded;
    std::deque<Queued> queue;
    std::vector<Done> done;
    std::uint64_t posts = 0;
    int pending = 0;  // reads of the last post not ended nor taken back
    int threads = 0;
    Clock::time_point lastProgress;  // when a read last began or ended, or reads were posted
    // Threads not reading, those started but not yet running among them: a thread the system
    // is slow to schedule is not a reason to start another.
    int idle = 0;
    bool stop = false;
  };

  bool startThread();
  static void serve(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  int maxThreads_;
  std::function<bool()> mayStartThread_;
};

}  // namespace zalvek
