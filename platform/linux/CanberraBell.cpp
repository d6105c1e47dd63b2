/*
 * Counts rings in queued_ and plays them on a thread that the first ring() starts and the
 * destructor joins. mutex_ guards the counter and the flags but is released while the library
 * loads or plays, so ring() does not wait for either; busy_ marks those stretches for
 * waitUntilIdle().
 */
#include "platform/linux/CanberraBell.h"

#include <dlfcn.h>

#include <cstdint>

namespace zalvek {

// The three functions of libcanberra the bell uses, as the library declares them.
struct CanberraBell::Library {
  using Create = int (*)(void** context);
  using Play = int (*)(void* context, std::uint32_t id, ...);
  using Destroy = int (*)(void* context);

  void* handle = nullptr;
  Create create = nullptr;
  Play play = nullptr;
  Destroy destroy = nullptr;
  void* context = nullptr;

  explicit Library(const std::string& name) {
    handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    create = reinterpret_cast<Create>(dlsym(handle, "ca_context_create"));
    play = reinterpret_cast<Play>(dlsym(handle, "ca_context_play"));
    destroy = reinterpret_cast<Destroy>(dlsym(handle, "ca_context_destroy"));
    // Any failure leaves context null, the one sign that usable() and the destructor's call of
    // destroy go by.
    if (create == nullptr || play == nullptr || destroy == nullptr || create(&context) != 0) {
      context = nullptr;
    }
  }
  ~Library() {
    // The context goes first, since destroy is code inside the library that dlclose may unload.
    if (context != nullptr) destroy(context);
    if (handle != nullptr) dlclose(handle);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool usable() const { return context != nullptr; }

  void ring() {
    // The sound naming specification's name for the bell; the description is what a sound
    // server shows for the stream.
    play(context, 0, "event.id", "bell-window-system", "event.description", "Alerte", nullptr);
  }
};

CanberraBell::CanberraBell(std::string library) : libraryName_(std::move(library)) {}

CanberraBell::~CanberraBell() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void CanberraBell::ring() {
  std::lock_guard lock(mutex_);
  // Until loading has finished the outcome is open, so rings are counted; afterwards a missing
  // library turns them away here.
  if (loaded_ && !available_) return;
  if (queued_ < maxQueued) ++queued_;
  if (!worker_.joinable()) worker_ = std::thread([this] { serve(); });
  wake_.notify_one();
}

bool CanberraBell::available() {
  std::lock_guard lock(mutex_);
  return available_;
}

bool CanberraBell::waitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return queued_ == 0 && !busy_; });
}

void CanberraBell::serve() {
  std::unique_lock lock(mutex_);
  busy_ = true;
  lock.unlock();
  Library library(libraryName_);
  lock.lock();
  loaded_ = true;
  available_ = library.usable();
  busy_ = false;
  while (true) {
    // Rings counted during a failed load are discarded, or waitUntilIdle() would run to its
    // timeout.
    if (!available_) queued_ = 0;
    idle_.notify_all();
    wake_.wait(lock, [this] { return stopping_ || queued_ > 0; });
    // Stopping comes before queued bells: with three left, none of them is played.
    if (stopping_) return;
    --queued_;
    busy_ = true;
    lock.unlock();
    library.ring();
    lock.lock();
    busy_ = false;
  }
}

}  // namespace zalvek
