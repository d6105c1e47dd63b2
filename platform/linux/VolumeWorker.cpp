/*
 * Runs blocking calls one at a time on a thread of its own, so that the caller can stop waiting
 * for them. start() sets busy and hands over the call, serve() runs it with the mutex released,
 * then clears busy and tells the waiters and the latch. The mutex guards all the state that the
 * two sides share.
 */
#include "platform/linux/VolumeWorker.h"

#include "platform/linux/ServingThread.h"

namespace zalvek {

std::unique_ptr<VolumeWorker> VolumeWorker::create(std::size_t stackSize) {
  auto shared = std::make_shared<Shared>();
  const std::optional<pthread_t> thread = startServingThread(stackSize, shared, &serve);
  if (!thread) return nullptr;
  return std::unique_ptr<VolumeWorker>(new VolumeWorker(std::move(shared), *thread));
}

VolumeWorker::VolumeWorker(std::shared_ptr<Shared> shared, pthread_t thread)
    : shared_(std::move(shared)), thread_(thread) {}

VolumeWorker::~VolumeWorker() {
  bool stuck = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    // Read under the same lock that sets stop: a call handed over but not yet begun also counts as
    // stuck, so the destructor does not wait for it.
    stuck = shared_->busy;
  }
  shared_->wake.notify_one();
  releaseServingThread(thread_, stuck);
}

bool VolumeWorker::start(std::function<void()> call, std::shared_ptr<VisitLatch> latch) {
  {
    std::lock_guard lock(shared_->mutex);
    // busy is set here rather than by the thread, so a second start is refused even before the
    // thread has woken.
    if (shared_->busy) return false;
    shared_->busy = true;
    shared_->call = std::move(call);
    if (latch) latch->expect();  // before the call can end and arrive
    shared_->latch = std::move(latch);
  }
  shared_->wake.notify_one();
  return true;
}

bool VolumeWorker::waitUntil(Clock::time_point deadline) {
  std::unique_lock lock(shared_->mutex);
  return shared_->done.wait_until(lock, deadline, [&] { return !shared_->busy; });
}

bool VolumeWorker::idle() {
  std::lock_guard lock(shared_->mutex);
  return !shared_->busy;
}

bool VolumeWorker::run(std::function<void()> call, Clock::time_point deadline) {
  // False means either that the call was refused or that it is still running; in the second case
  // whatever it refers to must outlive this return.
  return start(std::move(call)) && waitUntil(deadline);
}

void VolumeWorker::serve(Shared& shared) {
  std::unique_lock lock(shared.mutex);
  for (;;) {
    shared.wake.wait(lock, [&] { return shared.stop || shared.call; });
    if (!shared.call) return;
    std::function<void()> call = std::move(shared.call);
    // A moved-from std::function may still hold something; without this the wait above could pass
    // again for a call already taken.
    shared.call = nullptr;
    lock.unlock();
    call();
    call = nullptr;  // what the call holds goes before the caller may look again
    lock.lock();
    shared.busy = false;
    shared.done.notify_all();
    // Told only once busy is false, so that a caller woken by it finds the call ended.
    if (std::shared_ptr<VisitLatch> latch = std::move(shared.latch)) {
      // The latch was taken out under the lock, so a start() that comes in while it is told can
      // store its own.
      lock.unlock();
      latch->arrive();
      lock.lock();
    }
    if (shared.stop) return;
  }
}

}  // namespace zalvek
