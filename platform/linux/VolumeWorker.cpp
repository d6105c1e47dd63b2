#include "platform/linux/VolumeWorker.h"

namespace zalvek {

VolumeWorker::VolumeWorker()
    : shared_(std::make_shared<Shared>()), thread_([shared = shared_] { serve(shared); }) {}

VolumeWorker::~VolumeWorker() {
  bool stuck = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    stuck = shared_->busy;
  }
  shared_->wake.notify_one();
  if (stuck) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

bool VolumeWorker::start(std::function<void()> call) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->busy) return false;
    shared_->busy = true;
    shared_->call = std::move(call);
  }
  shared_->wake.notify_one();
  return true;
}

bool VolumeWorker::waitUntil(Clock::time_point deadline) {
  std::unique_lock lock(shared_->mutex);
  return shared_->done.wait_until(lock, deadline, [&] { return !shared_->busy; });
}

bool VolumeWorker::run(std::function<void()> call, Clock::time_point deadline) {
  return start(std::move(call)) && waitUntil(deadline);
}

void VolumeWorker::serve(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->stop || shared->call; });
    if (!shared->call) return;
    std::function<void()> call = std::move(shared->call);
    shared->call = nullptr;
    lock.unlock();
    call();
    call = nullptr;  // what the call holds goes before the caller may look again
    lock.lock();
    shared->busy = false;
    shared->done.notify_all();
    if (shared->stop) return;
  }
}

}  // namespace zalvek
