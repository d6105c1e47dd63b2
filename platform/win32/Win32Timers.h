#pragma once

#include <windows.h>

#include <chrono>
#include <map>

namespace zalvek {

class Timer;

// The program's timers on SetTimer, all on one window of the backend's. Each arming gets an id
// of its own, so a WM_TIMER of an earlier arming (already taken from the queue by the time the
// timer was stopped) finds nothing and is dropped, and a re-armed timer starts anew.
// The tick rules of toolkit/TickScheduler.h hold here without it, by WM_TIMER's own rules:
// GetMessage and the modal loops hand out a WM_TIMER only when no other message waits, and a
// timer that falls due again before its message was taken still gives one (Win32Backend::run).
class Win32Timers {
 public:
  explicit Win32Timers(HWND window) : window_(window) {}
  ~Win32Timers();
  Win32Timers(const Win32Timers&) = delete;
  Win32Timers& operator=(const Win32Timers&) = delete;

  // Arms (or re-arms) the timer from now; false when the system has no timer left.
  bool start(Timer& timer, std::chrono::milliseconds interval);
  void stop(Timer& timer);

  // A WM_TIMER of the window: hands out that timer's tick.
  void timerMessage(UINT_PTR id);

 private:
  HWND window_;
  std::map<Timer*, UINT_PTR> idOf_;
  std::map<UINT_PTR, Timer*> timerOf_;
  UINT_PTR nextId_ = 1;
};

}  // namespace zalvek
