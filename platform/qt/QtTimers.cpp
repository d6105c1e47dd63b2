/*
 * Pairs each started timer with a Qt timer id, in both directions. A Qt timer that fires marks its
 * timer due in the scheduler and posts one hand-out event; that event ticks one timer and posts
 * another while more are due. Start and stop change the two maps and the scheduler together.
 */
#include "platform/qt/QtTimers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <algorithm>
#include <limits>

#include "toolkit/Timer.h"

namespace zalvek {

QtTimers::QtTimers() : handOutEvent_(QEvent::registerEventType()) {}

QtTimers::~QtTimers() {
  for (const auto& [timer, id] : ids_) killTimer(id);
}

bool QtTimers::start(Timer& timer, std::chrono::milliseconds interval) {
  stop(timer);
  // Qt takes an int: -5 becomes 0, and 3000000000 becomes 2147483647.
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(interval.count(), 0,
                                                             std::numeric_limits<int>::max());
  // Precise: passes come every interval counted from the first, as the program counts them.
  const int id = startTimer(static_cast<int>(ms), Qt::PreciseTimer);
  if (id == 0) return false;
  ids_[&timer] = id;
  byId_[id] = &timer;
  scheduler_.arm(timer);
  return true;
}

void QtTimers::stop(Timer& timer) {
  auto it = ids_.find(&timer);
  if (it == ids_.end()) return;
  killTimer(it->second);
  byId_.erase(it->second);
  ids_.erase(it);
  scheduler_.stop(timer);
}

void QtTimers::timerEvent(QTimerEvent* event) {
  auto it = byId_.find(event->timerId());
  if (it == byId_.end()) return;
  scheduler_.fellDue(*it->second);
  postHandOut();
}

void QtTimers::postHandOut() {
  if (handOutPosted_) return;
  handOutPosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(handOutEvent_)),
                              Qt::LowEventPriority);
}

bool QtTimers::event(QEvent* event) {
  if (event->type() != handOutEvent_) return QObject::event(event);
  // Cleared first, since handOut() may have to post the next event.
  handOutPosted_ = false;
  handOut();
  return true;
}

void QtTimers::handOut() {
  // One tick per posted event, so that what came into the queue meanwhile goes first.
  Timer* next = scheduler_.handOut();
  if (next == nullptr) return;
  // Posted before the tick, so that a nested loop inside it can hand out the other due timers.
  if (scheduler_.due()) postHandOut();
  next->tick();
  if (afterTick_) afterTick_();
}

}  // namespace zalvek
