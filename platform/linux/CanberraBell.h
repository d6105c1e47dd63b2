#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zalvek {

// The bell of the desktop's sound theme ("bell-window-system"), played through libcanberra when
// it is installed. Where there is no X keyboard bell (a Wayland session), this is the alert sound
// the user has chosen.
//
// The library is loaded at the first ring, so a program that never rings never loads it, and it
// stays optional: without it, ringing does nothing. Opening the sound server may take a while, so
// the sounds are played on a thread of the bell's own and ring() returns at once.
class CanberraBell {
 public:
  explicit CanberraBell(std::string library = "libcanberra.so.0");
  ~CanberraBell();
  CanberraBell(const CanberraBell&) = delete;
  CanberraBell& operator=(const CanberraBell&) = delete;

  // Queues one bell and returns.
  void ring();

  // Waits until every queued bell has been handed to the library, or found it missing; false
  // after the timeout. For tests.
  bool waitUntilIdle(std::chrono::milliseconds timeout);

  // Whether the library was found with what the bell needs; false before the first ring.
  bool available();

  // Bells queued while the library is still busy with earlier ones are kept up to this many; a
  // sound server that answers again after a long stall does not then play minutes of bells.
  static constexpr int maxQueued = 32;

 private:
  struct Library;
  void serve();

  const std::string libraryName_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  int queued_ = 0;
  bool busy_ = false;
  bool stopping_ = false;
  bool loaded_ = false;
  bool available_ = false;
  std::thread worker_;
};

}  // namespace zalvek
