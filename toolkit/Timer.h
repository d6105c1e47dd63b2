#pragma once

#include <chrono>

#include "toolkit/Component.h"
#include "toolkit/Event.h"

namespace zalvek {

// A periodic tick. It is armed while it is enabled, its interval is not 0 and a handler is set.
// Changing the interval or switching it on arms it anew from that moment; arming fails with
// "Pas assez de timers disponibles" when the platform has no timer left.
class Timer : public Component {
 public:
  explicit Timer(Component* owner, std::string name = {});
  ~Timer() override;

  unsigned interval() const { return interval_; }
  void setInterval(unsigned ms);

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  void setOnTimer(NotifyEvent handler);

  bool armed() const { return armed_; }

  // Called by the backend's message loop when a tick is handed out (TickScheduler). Raises
  // onTimer as a recurring event: a fault that recurs at each tick shows one error box at a time.
  void tick();

 private:
  void update();

  unsigned interval_ = 1000;
  bool enabled_ = true;
  bool armed_ = false;
  NotifyEvent onTimer_;
};

}  // namespace zalvek
