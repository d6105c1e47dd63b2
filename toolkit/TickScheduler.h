#pragma once

#include <vector>

namespace zalvek {

class Timer;

// Which timer's tick the message loop hands out next. Every backend keeps its ticks by these
// rules, whatever its native timers are:
// - a tick is handed out only when the loop has nothing else to do: the backend calls
//   handOut() when it is idle, never from the place where its native timer fires;
// - among the timers that are due, the one armed the longest ago ticks first;
// - a timer that falls due again before its tick was handed out still gets one tick (no pile-up);
// - arming a timer (a new interval, switching it on) starts it anew: a tick it was owed is
//   forgotten and it counts as the newest. The backend restarts its native timer from that
//   moment.
// It reads no clock: the backend tells it when a timer falls due.
class TickScheduler {
 public:
  void arm(Timer& timer);
  void stop(Timer& timer);
  // The backend's own timer for `timer` fired. Ignored when the timer is not armed.
  void fellDue(Timer& timer);

  // The loop is idle: takes the tick of the due timer armed the longest ago and returns its
  // timer, which the backend then ticks; nullptr when no timer is due.
  Timer* handOut();
  // Whether some timer still waits for its tick (the backend asks for another idle turn).
  bool due() const;

 private:
  struct Entry {
    Timer* timer;
    bool due;
  };
  std::vector<Entry> entries_;  // in arming order, the oldest first
};

}  // namespace zalvek
