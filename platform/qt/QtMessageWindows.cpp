/*
 * Gives message windows numeric handles and carries messages to them through Qt's event queue. A
 * posted message becomes an event sent to this object itself, which looks the handle up again on
 * arrival. The map holds plain pointers it does not own, so a window's handle must be destroyed
 * before the window goes.
 */
#include "platform/qt/QtMessageWindows.h"

#include <QCoreApplication>
#include <vector>

#include "toolkit/MessageWindow.h"

namespace zalvek {
namespace {

class WindowMessageEvent : public QEvent {
 public:
  WindowMessageEvent(QEvent::Type type, WindowHandle target, Message posted)
      : QEvent(type), window(target), message(posted) {}
  const WindowHandle window;
  const Message message;
};

}  // namespace

QtMessageWindows::QtMessageWindows(std::function<void(const std::function<void()>&)> dispatch)
    : dispatch_(std::move(dispatch)),
      messageEvent_(static_cast<QEvent::Type>(QEvent::registerEventType())) {}

QtMessageWindows::~QtMessageWindows() = default;

WindowHandle QtMessageWindows::create(MessageWindow& window) {
  // Counted up before use: the first handle is 1, and destroying a window does not free its number
  // for the next.
  windows_[++last_] = &window;
  return last_;
}

bool QtMessageWindows::post(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                            std::intptr_t lParam) {
  if (windows_.count(window) == 0) return false;
  QCoreApplication::postEvent(
      this, new WindowMessageEvent(messageEvent_, window, {msg, wParam, lParam, 0}));
  return true;
}

void QtMessageWindows::broadcast(unsigned msg) {
  std::vector<WindowHandle> handles;
  for (const auto& entry : windows_) handles.push_back(entry.first);
  for (WindowHandle h : handles) post(h, msg, 0, 0);
}

void QtMessageWindows::customEvent(QEvent* event) {
  if (event->type() != messageEvent_) return;
  const auto& posted = *static_cast<WindowMessageEvent*>(event);
  // A window destroyed since the message was posted gets nothing.
  auto it = windows_.find(posted.window);
  if (it == windows_.end()) return;
  MessageWindow* window = it->second;
  const Message& m = posted.message;
  // The delivery captures locals by reference, so dispatch_ has to run it before returning.
  dispatch_([&] { window->deliver(m.msg, m.wParam, m.lParam); });
}

}  // namespace zalvek
