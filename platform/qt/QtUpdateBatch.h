#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

namespace zalvek {

// What the controls' changes of one event (a pass) do to their widgets, gathered and done
// together once that event is over: one posted event however many controls changed, and none
// when nothing did. A pass resets every row and writes it anew without returning to the event
// loop; only what a row holds at the end needs to reach the screen.
class QtUpdateBatch : public QObject {
 public:
  // Runs show() once the event being handled is over, unless the widget has gone by then. A
  // control asks once until then (its pending flag, cleared before show() runs).
  void add(QWidget* widget, bool& pending, std::function<void()> show) {
    if (pending) return;
    pending = true;
    updates_.push_back({widget, &pending, std::move(show)});
    if (updates_.size() == 1) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
  }

  // Shows what has been gathered now, within the event being handled: the timers' tick ends
  // with it, so that a pass reaches the screen in its own turn of the event loop.
  void flush() { QCoreApplication::sendPostedEvents(this, QEvent::User); }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    std::vector<Update> updates = std::move(updates_);
    updates_.clear();
    for (Update& update : updates) {
      if (update.widget.isNull()) continue;  // the peer went with it, and its flag
      *update.pending = false;
      update.show();
    }
    // The repaints they asked for, now rather than in one more turn of the loop: each turn after
    // a pass's sleep costs more than the painting of a few figures.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return true;
  }

 private:
  struct Update {
    QPointer<QWidget> widget;
    bool* pending;
    std::function<void()> show;
  };
  std::vector<Update> updates_;
};

}  // namespace zalvek
