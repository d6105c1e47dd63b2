#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include "toolkit/TickScheduler.h"

class QTimerEvent;

namespace zalvek {

class Timer;

// The program's timers on Qt's. A Qt timer that fires only tells the scheduler; the tick is
// handed out by a posted event of low priority, after everything else waiting in the queue,
// which is when the loop is idle. Ticks come in nested loops too (a message box).
class QtTimers : public QObject {
 public:
  QtTimers();
  ~QtTimers() override;

  // False when Qt cannot make a timer.
  bool start(Timer& timer, std::chrono::milliseconds interval);
  void stop(Timer& timer);
  // Runs after each tick, in the tick's own event.
  void setAfterTick(std::function<void()> afterTick) { afterTick_ = std::move(afterTick); }

 protected:
  void timerEvent(QTimerEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void postHandOut();
  void handOut();

  std::map<Timer*, int> ids_;
  std::map<int, Timer*> byId_;
  TickScheduler scheduler_;
  std::function<void()> afterTick_;
  bool handOutPosted_ = false;
  const int handOutEvent_;
};

}  // namespace zalvek
