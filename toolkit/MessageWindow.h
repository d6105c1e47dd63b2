#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/Message.h"

namespace zalvek {

class Backend;

// A hidden window that only receives messages: every message goes to one method of an object,
// with a result of 0 unless the method sets one. Messages posted to it arrive later, through the
// message loop. The window and its routing live as long as this object.
class MessageWindow {
 public:
  using Method = std::function<void(Message&)>;

  // Without a backend (a component outside an application) there is no window: the handle is 0
  // and posting does nothing.
  MessageWindow(Backend* backend, Method method);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  WindowHandle handle() const { return handle_; }

  // Queues a message to this window; false when it could not be queued.
  bool post(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) const;
  // The window system's default processing of a message, and its result.
  std::intptr_t defaultProc(const Message& message) const;

  // Called by the backend with each message that reaches the window; returns its result.
  std::intptr_t deliver(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  Backend* backend_;
  Method method_;
  WindowHandle handle_ = 0;
};

}  // namespace zalvek
