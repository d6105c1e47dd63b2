#pragma once

#include <QObject>
#include <chrono>
#include <map>

class QTimerEvent;

namespace zalvek {

class Timer;

// The program's timers on Qt's. A timer that falls due is only marked; its tick is handed out
// by a posted event of low priority, after everything else waiting in the queue. A timer that
// falls due again before its tick was handed out still gets one tick (no pile-up). Starting a
// timer arms it anew from now. Ticks come in nested loops too (a message box).
class QtTimers : public QObject {
 public:
  QtTimers();
  ~QtTimers() override;

  // False when Qt cannot make a timer.
  bool start(Timer& timer, std::chrono::milliseconds interval);
  void stop(Timer& timer);

 protected:
  void timerEvent(QTimerEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Armed {
    int id = 0;
    bool due = false;
    unsigned long long order = 0;  // arming order: the oldest due timer ticks first
  };

  void postHandOut();
  void handOut();

  std::map<Timer*, Armed> armed_;
  std::map<int, Timer*> byId_;
  unsigned long long armings_ = 0;
  bool handOutPosted_ = false;
  const int handOutEvent_;
};

}  // namespace zalvek
