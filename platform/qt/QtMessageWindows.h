#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>

#include "toolkit/Message.h"

namespace zalvek {

class MessageWindow;

// The message windows on Qt: a handle is only a number, and a posted message is a posted Qt
// event, so it arrives through Qt's loop, nested loops (a box, a menu) too, after what was
// posted before it.
class QtMessageWindows : public QObject {
 public:
  // `dispatch` runs a delivery as an event of the application (a fault reaches the error box).
  explicit QtMessageWindows(std::function<void(const std::function<void()>&)> dispatch);
  ~QtMessageWindows() override;

  WindowHandle create(MessageWindow& window);
  void destroy(WindowHandle window) { windows_.erase(window); }
  bool post(WindowHandle window, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
  // Posts the message to every window, as the window system broadcasts to top-level windows.
  void broadcast(unsigned msg);

 protected:
  void customEvent(QEvent* event) override;

 private:
  std::function<void(const std::function<void()>&)> dispatch_;
  std::map<WindowHandle, MessageWindow*> windows_;
  WindowHandle last_ = 0;
  const QEvent::Type messageEvent_;
};

}  // namespace zalvek
