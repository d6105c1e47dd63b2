/*
 * Keeps a backend timer in step with the interval, the enabled flag and the handler: a setter
 * stores its value, then update() stops a running timer and starts it again if all three allow.
 */
#include "toolkit/Timer.h"

#include "toolkit/Backend.h"
#include "toolkit/Fault.h"

namespace zalvek {

Timer::Timer(Component* owner, std::string name) : Component(owner, std::move(name)) {}

Timer::~Timer() {
  if (armed_) {
    if (Backend* b = backend()) b->stopTimer(*this);
  }
}

void Timer::setInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  update();
}

void Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  update();
}

void Timer::setOnTimer(NotifyEvent handler) {
  onTimer_ = std::move(handler);
  update();
}

void Timer::update() {
  Backend* b = backend();
  if (b == nullptr) return;
  if (armed_) {
    b->stopTimer(*this);
    // Cleared before the restart, so that a failed start, which throws, leaves the timer unarmed
    // and the destructor does not stop it.
    armed_ = false;
  }
  if (enabled_ && interval_ != 0 && onTimer_) {
    if (!b->startTimer(*this, std::chrono::milliseconds(interval_))) {
      throw Fault("Pas assez de timers disponibles");
    }
    armed_ = true;
  }
}

void Timer::tick() {
  if (!armed_) return;
  raiseRecurringEvent(*this, onTimer_);
}

}  // namespace zalvek
