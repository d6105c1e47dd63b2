#pragma once

#include <pthread.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace zalvek {

// Starts a thread that runs serve(*shared) with its own reference to the state it shares with
// its owner, so that a thread left stuck in a call never touches freed state. Started with
// pthread_create because std::thread can neither set the stack size nor report a refused start
// without throwing. Nothing when the system cannot start a thread (thread limit, memory).
template <class Shared>
std::optional<pthread_t> startServingThread(std::size_t stackSize, std::shared_ptr<Shared> shared,
                                            void (*serve)(Shared&)) {
  struct Start {
    std::shared_ptr<Shared> shared;
    void (*serve)(Shared&);
  };
  auto threadMain = [](void* start) -> void* {
    const std::unique_ptr<Start> own(static_cast<Start*>(start));
    own->serve(*own->shared);
    return nullptr;
  };
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return std::nullopt;
  auto* start = new Start{std::move(shared), serve};
  pthread_t thread{};
  const bool started = pthread_attr_setstacksize(&attributes, stackSize) == 0 &&
                       pthread_create(&thread, &attributes, threadMain, start) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    delete start;
    return std::nullopt;
  }
  return thread;
}

// An idle thread is joined; one stuck in a call is detached, since the call may never return (a
// FUSE server that holds its answer) and the program must still be able to end.
inline void releaseServingThread(pthread_t thread, bool stuck) {
  if (stuck) {
    pthread_detach(thread);
  } else {
    pthread_join(thread, nullptr);
  }
}

}  // namespace zalvek
