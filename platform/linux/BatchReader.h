#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/linux/VisitLatch.h"
#include "platform/linux/VolumeReading.h"
#include "platform/linux/VolumeThread.h"
#include "platform/linux/VolumeWorker.h"

namespace zalvek {

// One volume's visit handed to a BatchReader. The reader writes the reading while the visit
// runs; the caller reads it once the state is Done. A visit still pending may be dropped, and
// the reader then passes it by.
struct BatchVisit {
  enum State : int { Pending, Running, Done, Dropped };

  BatchVisit(std::shared_ptr<const VolumeAddress> where, std::shared_ptr<VisitLatch> told)
      : address(std::move(where)), latch(std::move(told)) {}

  bool done() const { return state.load(std::memory_order_acquire) == Done; }
  // True when the visit had not started and now never will.
  bool drop() {
    int pending = Pending;
    return state.compare_exchange_strong(pending, Dropped, std::memory_order_acq_rel);
  }

  const std::shared_ptr<const VolumeAddress> address;
  VolumeReading reading;
  std::atomic<int> state{Pending};
  const std::shared_ptr<VisitLatch> latch;  // told when the visit ends or is passed by
};

// One thread that reads many volumes per hand-off, in the order given: the volumes that cannot
// block (HangFreeMounts), so that a pass costs one wake of one thread however many there are.
// Should one block after all, the caller drops the visits behind it and hands them to a new
// reader, and this one is left to the volume it is stuck in.
class BatchReader : public VolumeThread {
 public:
  // Starts the thread; nullptr when the system cannot start one.
  static std::unique_ptr<BatchReader> create(std::size_t stackSize = VolumeWorker::kStackSize);

  // Joined when idle, detached when stuck in a visit (visits not begun are not made).
  ~BatchReader() override;
  BatchReader(const BatchReader&) = delete;
  BatchReader& operator=(const BatchReader&) = delete;

  // Queues the visits, each already expected by its latch, and wakes the thread once.
  void post(std::vector<std::shared_ptr<BatchVisit>> visits);
  // Nothing queued and no visit running.
  bool idle() override;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<BatchVisit>> queue;
    bool running = false;
    bool stop = false;
    std::atomic<bool> stopping{false};  // read between two visits without the lock
  };

  BatchReader(std::shared_ptr<Shared> shared, pthread_t thread);
  static void serve(Shared& shared);

  std::shared_ptr<Shared> shared_;
  pthread_t thread_;
};

}  // namespace zalvek
