/*
 * Ties a backend's hidden window to one callback: construction creates the window, each message
 * comes back through deliver(), and destruction destroys the window.
 */
#include "toolkit/MessageWindow.h"

#include "toolkit/Backend.h"

namespace zalvek {

MessageWindow::MessageWindow(Backend* backend, Method method)
    : backend_(backend), method_(std::move(method)) {
  // The backend receives a reference to this object here, when method_ is already set, so a
  // message delivered during creation would reach it.
  if (backend_ != nullptr) handle_ = backend_->createMessageWindow(*this);
}

MessageWindow::~MessageWindow() {
  if (backend_ != nullptr) backend_->destroyMessageWindow(handle_);
}

bool MessageWindow::post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) const {
  return backend_ != nullptr && backend_->postMessage(handle_, msg, wParam, lParam);
}

std::intptr_t MessageWindow::defaultProc(const Message& message) const {
  return backend_ != nullptr ? backend_->defWindowProc(handle_, message) : 0;
}

std::intptr_t MessageWindow::deliver(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  Message message{msg, wParam, lParam, 0};
  if (method_) method_(message);
  return message.result;
}

}  // namespace zalvek
