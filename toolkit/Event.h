#pragma once

#include <functional>
#include <utility>

namespace zalvek {

class Component;

// A handler takes the component that raised the event.
using NotifyEvent = std::function<void(Component* sender)>;

// Raising an event
//
// A component raises each of its events with raiseEvent(): it skips a handler that is not set,
// passes the sender first and any further arguments after it, and runs the handler through
// Application::dispatch, the one place where a fault that escapes a handler is caught and shown
// in the error box. The code that raised the event goes on after it either way:
//
//   void Button::userClicked() { raiseEvent(*this, onClick_); }
//   raiseEvent(*this, onMouseUp_, MouseButton::Right, x, y);  // std::function<void(Component*,
//                                                              //   MouseButton, int, int)>
//
// An event that comes back by itself while the error box is open (a timer's tick: the box's own
// loop keeps handing them out) is raised with raiseRecurringEvent(), so that a fault recurring at
// each of them shows one box at a time instead of stacking one inside the other without bound.
//
// A component outside an application (on its own in a test) runs the handler directly and the
// fault goes to the caller. Backends raise no events: they report the user's input to the
// control (TrackBar::userMoved, ...), which raises its events itself.
void runEventHandler(Component& sender, const std::function<void()>& run, bool recurring);

template <class Handler, class... Args>
void raiseEvent(Component& sender, const Handler& handler, Args&&... args) {
  if (!handler) return;
  runEventHandler(
      sender, [&] { handler(&sender, std::forward<Args>(args)...); }, false);
}

template <class Handler>
void raiseRecurringEvent(Component& sender, const Handler& handler) {
  if (!handler) return;
  runEventHandler(
      sender, [&] { handler(&sender); }, true);
}

}  // namespace zalvek
