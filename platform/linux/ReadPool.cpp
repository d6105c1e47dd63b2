/*
 * Reads volumes on detached threads that share one locked state with the pool. post() queues a
 * batch and gets one thread going; waitUntil() waits for that batch and tries to add a thread when
 * nothing has moved for kStall, so the reads behind a hanging one can go on while maxThreads_
 * allows. Results gather until takeDone() fetches them, even those that come in after the wait,
 * and takeBackQueued() returns what was not begun.
 */
#include "platform/linux/ReadPool.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace zalvek {

ReadPool::ReadPool(int maxThreads, std::function<bool()> mayStartThread, Reader reader)
    : shared_(std::make_shared<Shared>()),
      maxThreads_(maxThreads),
      mayStartThread_(std::move(mayStartThread)) {
  shared_->reader = std::move(reader);
}

// Threads are not joined, since one may hang in a read. Each holds the shared state itself and
// leaves when it next sees stop.
ReadPool::~ReadPool() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->queue.clear();
  }
  shared_->wake.notify_all();
}

void ReadPool::post(std::vector<Read> reads) {
  if (reads.empty()) return;
  bool wakeOne = false;
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->posts;
    shared_->lastProgress = Clock::now();
    // Counts the newest post alone. Reads of an earlier post may still run or wait in the queue,
    // and their older number keeps them from lowering it.
    shared_->pending = static_cast<int>(reads.size());
    for (Read& read : reads) shared_->queue.push_back({std::move(read), shared_->posts});
    wakeOne = shared_->idle > 0;
    if (!wakeOne && shared_->threads < maxThreads_ && startThread()) ++shared_->threads;
  }
  if (wakeOne) shared_->wake.notify_one();
}

void ReadPool::waitUntil(Clock::time_point deadline) {
  std::unique_lock lock(shared_->mutex);
  for (;;) {
    const auto until = std::min(deadline, shared_->lastProgress + kStall);
    if (shared_->lastPostEnded.wait_until(lock, until, [&] { return shared_->pending == 0; })) {
      return;
    }
    const auto now = Clock::now();
    if (now >= deadline) return;
    if (now < shared_->lastProgress + kStall) continue;
    if (!shared_->queue.empty() && shared_->idle == 0 && shared_->threads < maxThreads_ &&
        startThread()) {
      ++shared_->threads;
    }
    // Set even when no thread was started: otherwise the next wait would end at once and the loop
    // would spin until the deadline.
    shared_->lastProgress = now;
  }
}

std::vector<ReadPool::Done> ReadPool::takeDone() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->done, {});
}

std::vector<std::uint64_t> ReadPool::takeBackQueued() {
  std::lock_guard lock(shared_->mutex);
  std::vector<std::uint64_t> volumes;
  for (const Queued& queued : shared_->queue) {
    volumes.push_back(queued.read.volume);
    if (queued.post == shared_->posts) --shared_->pending;
  }
  shared_->queue.clear();
  return volumes;
}

int ReadPool::threads() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->threads;
}

// With pthread_create, which, unlike std::thread, sets the stack size and reports a refused
// start (thread limit, memory) without throwing. Called with the lock held.
bool ReadPool::startThread() {
  if (mayStartThread_ && !mayStartThread_()) return false;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  // The thread gets a shared_ptr of its own through the void pointer and frees it on return; after
  // a failed start it is freed below.
  auto* held = new std::shared_ptr<Shared>(shared_);
  pthread_t thread{};
  const bool started = pthread_attr_setstacksize(&attributes, kStackSize) == 0 &&
                       pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                       pthread_create(
                           &thread, &attributes,
                           [](void* state) -> void* {
                             const std::unique_ptr<std::shared_ptr<Shared>> own(
                                 static_cast<std::shared_ptr<Shared>*>(state));
                             serve(*own);
                             return nullptr;
                           },
                           held) == 0;
  pthread_attr_destroy(&attributes);
  if (started) {
    // Counted as idle before it runs, as serve() begins by taking itself off that count. The
    // caller adds it to threads.
    ++shared_->idle;
  } else {
    delete held;
  }
  return started;
}

void ReadPool::serve(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {  // idle here: counted so since its start, or since its last read ended
    shared->wake.wait(lock, [&] { return shared->stop || !shared->queue.empty(); });
    --shared->idle;
    if (shared->stop) break;
    const Queued queued = std::move(shared->queue.front());
    shared->queue.pop_front();
    shared->lastProgress = Clock::now();
    // The lock is free during the read, so a hanging volume blocks neither the caller nor the
    // other threads.
    lock.unlock();
    VolumeReading reading = shared->reader(*queued.read.address);
    lock.lock();
    shared->done.push_back({queued.read.volume, std::move(reading)});
    shared->lastProgress = Clock::now();
    if (queued.post == shared->posts && --shared->pending == 0) shared->lastPostEnded.notify_all();
    // With the queue empty, one idle thread is enough and a further one ends. It has already left
    // the idle count, so only threads goes down.
    if (shared->stop || (shared->queue.empty() && shared->idle > 0)) break;
    ++shared->idle;
  }
  --shared->threads;
}

}  // namespace zalvek
