/*
 * Keeps the armed timers in arming order, so a search from the front finds the due one armed
 * longest ago; one flag per timer holds its owed tick.
 */
#include "toolkit/TickScheduler.h"

#include <algorithm>

namespace zalvek {

void TickScheduler::arm(Timer& timer) {
  // Removing the old entry first keeps one entry per timer and drops an owed tick.
  stop(timer);
  entries_.push_back({&timer, false});
}

void TickScheduler::stop(Timer& timer) {
  std::erase_if(entries_, [&](const Entry& e) { return e.timer == &timer; });
}

void TickScheduler::fellDue(Timer& timer) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.timer == &timer; });
  if (it != entries_.end()) it->due = true;
}

Timer* TickScheduler::handOut() {
  auto it = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.due; });
  if (it == entries_.end()) return nullptr;
  it->due = false;
  return it->timer;
}

bool TickScheduler::due() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.due; });
}

}  // namespace zalvek
