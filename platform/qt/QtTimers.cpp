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
  for (const auto& entry : armed_) killTimer(entry.second.id);
}

bool QtTimers::start(Timer& timer, std::chrono::milliseconds interval) {
  stop(timer);
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(interval.count(), 0,
                                                             std::numeric_limits<int>::max());
  // Precise: passes come every interval counted from the first, as the program counts them.
  const int id = startTimer(static_cast<int>(ms), Qt::PreciseTimer);
  if (id == 0) return false;
  armed_[&timer] = Armed{id, false, ++armings_};
  byId_[id] = &timer;
  return true;
}

void QtTimers::stop(Timer& timer) {
  auto it = armed_.find(&timer);
  if (it == armed_.end()) return;
  killTimer(it->second.id);
  byId_.erase(it->second.id);
  armed_.erase(it);
}

void QtTimers::timerEvent(QTimerEvent* event) {
  auto it = byId_.find(event->timerId());
  if (it == byId_.end()) return;
  armed_[it->second].due = true;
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
  handOutPosted_ = false;
  handOut();
  return true;
}

void QtTimers::handOut() {
  // One tick per posted event: the oldest armed timer among those due.
  Timer* next = nullptr;
  unsigned long long order = std::numeric_limits<unsigned long long>::max();
  bool more = false;
  for (auto& [timer, armed] : armed_) {
    if (!armed.due) continue;
    if (next != nullptr) more = true;
    if (armed.order < order) {
      next = timer;
      order = armed.order;
    }
  }
  if (next == nullptr) return;
  armed_[next].due = false;
  if (more) postHandOut();
  // The tick runs the handler through the application, which shows a fault in the error box.
  next->tick();
}

}  // namespace zalvek
