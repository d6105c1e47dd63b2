/*
 * Queues visits under a mutex for one thread, which takes the whole queue in one move and reads
 * the volumes with the lock released, so post() and idle() do not wait for a read. Each visit's
 * atomic state leaves Pending once, either for Running or for Dropped, which settles a race
 * between reading and dropping.
 */
#include "platform/linux/BatchReader.h"

#include "platform/linux/ServingThread.h"

#include <utility>

namespace zalvek {

std::unique_ptr<BatchReader> BatchReader::create(std::size_t stackSize) {
  auto shared = std::make_shared<Shared>();
  const std::optional<pthread_t> thread = startServingThread(stackSize, shared, &serve);
  if (!thread) return nullptr;
  return std::unique_ptr<BatchReader>(new BatchReader(std::move(shared), *thread));
}

BatchReader::BatchReader(std::shared_ptr<Shared> shared, pthread_t thread)
    : shared_(std::move(shared)), thread_(thread) {}

BatchReader::~BatchReader() {
  bool stuck = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->stopping.store(true, std::memory_order_relaxed);
    // Dropped visits stay queued: the thread still takes them, fails to start them and arrives at
    // their latches, and it ends only when the queue is empty.
    for (const auto& visit : shared_->queue) visit->drop();
    stuck = shared_->running;
  }
  shared_->wake.notify_one();
  releaseServingThread(thread_, stuck);
}

void BatchReader::post(std::vector<std::shared_ptr<BatchVisit>> visits) {
  {
    std::lock_guard lock(shared_->mutex);
    for (auto& visit : visits) shared_->queue.push_back(std::move(visit));
  }
  shared_->wake.notify_one();
}

bool BatchReader::idle() {
  std::lock_guard lock(shared_->mutex);
  return !shared_->running && shared_->queue.empty();
}

void BatchReader::serve(Shared& shared) {
  std::unique_lock lock(shared.mutex);
  for (;;) {
    shared.wake.wait(lock, [&] { return shared.stop || !shared.queue.empty(); });
    if (shared.queue.empty()) return;
    std::deque<std::shared_ptr<BatchVisit>> visits = std::move(shared.queue);
    shared.queue.clear();
    // Set under the lock that emptied the queue, so idle() cannot miss a batch in hand.
    shared.running = true;
    lock.unlock();
    for (const auto& visit : visits) {
      int pending = BatchVisit::Pending;
      // The destructor can drop only what is still in the queue; this flag reaches the visits
      // already taken out.
      if (shared.stopping.load(std::memory_order_relaxed)) visit->drop();
      if (visit->state.compare_exchange_strong(pending, BatchVisit::Running,
                                               std::memory_order_acq_rel)) {
        visit->reading = readVolume(*visit->address);
        visit->state.store(BatchVisit::Done, std::memory_order_release);
      }
      visit->latch->arrive();
    }
    visits.clear();  // what the visits hold goes before the caller may look again
    lock.lock();
    shared.running = false;
  }
}

}  // namespace zalvek
