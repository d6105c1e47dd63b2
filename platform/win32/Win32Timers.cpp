#include "platform/win32/Win32Timers.h"

#include <algorithm>
#include <limits>

#include "toolkit/Timer.h"

namespace zalvek {

Win32Timers::~Win32Timers() {
  for (const auto& [timer, id] : idOf_) KillTimer(window_, id);
}

bool Win32Timers::start(Timer& timer, std::chrono::milliseconds interval) {
  stop(timer);
  // SetTimer itself raises anything below USER_TIMER_MINIMUM (10 ms) to that minimum.
  const auto ms = static_cast<UINT>(std::clamp<std::chrono::milliseconds::rep>(
      interval.count(), 0, std::numeric_limits<UINT>::max()));
  const UINT_PTR id = nextId_++;
  if (SetTimer(window_, id, ms, nullptr) == 0) return false;
  idOf_[&timer] = id;
  timerOf_[id] = &timer;
  return true;
}

void Win32Timers::stop(Timer& timer) {
  auto it = idOf_.find(&timer);
  if (it == idOf_.end()) return;
  KillTimer(window_, it->second);
  timerOf_.erase(it->second);
  idOf_.erase(it);
}

void Win32Timers::timerMessage(UINT_PTR id) {
  auto it = timerOf_.find(id);
  if (it == timerOf_.end()) return;
  // The tick runs the handler through the application, which shows a fault in the error box.
  it->second->tick();
}

}  // namespace zalvek
