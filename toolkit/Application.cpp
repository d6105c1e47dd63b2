/*
 * Carries the program from its start request to the end of the process. The first form reported
 * becomes the main window; run() shows it and enters the backend's loop, and terminate() makes
 * that loop return so that run() goes on to shutdown(). Handlers pass through dispatch(), which
 * turns an escaping exception into a message box.
 */
#include "toolkit/Application.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/Backend.h"
#include "toolkit/Form.h"
#include "toolkit/Utf8.h"

namespace zalvek {

Application::Application(Backend& backend) : Component(nullptr, "Application"), backend_(backend) {
  backend_.attach(*this);
  settingsChanged();
}

// Done here and not left to ~Component, where application() no longer resolves to this class and
// the components being destroyed would find no backend.
Application::~Application() { destroyComponents(); }

void Application::formCreated(Form& form) {
  if (mainForm_ == nullptr) mainForm_ = &form;
}

void Application::formDestroyed(Form& form) {
  if (mainForm_ == &form) mainForm_ = nullptr;
}

int Application::run() {
  if (mainForm_ != nullptr) {
    switch (backend_.startRequest()) {
      case StartRequest::Maximized:
        mainForm_->setWindowState(WindowState::Maximized);
        break;
      case StartRequest::Minimized:
        mainForm_->setWindowState(WindowState::Minimized);
        break;
      case StartRequest::Normal:
        break;
    }
    // Read back from the form, so one already set to minimized before a normal start also stays
    // unshown until restore().
    if (mainForm_->windowState() == WindowState::Minimized) {
      minimized_ = true;
    } else {
      mainForm_->show();
    }
  }
  // Showing the form can run code that calls terminate(); the loop is then skipped.
  if (!terminated_) backend_.run();
  if (terminated_) shutdown(0);
  return 0;
}

void Application::shutdown(int exitCode) {
  // Newest first: the main window goes with its timer (no pass runs after this) and its tray
  // icon (which leaves the notification area).
  destroyComponents();
  backend_.exitProcess(exitCode);
  std::abort();  // the compiler does not carry [[noreturn]] through a virtual call
}

void Application::restore() {
  if (!minimized_) return;
  minimized_ = false;
  if (mainForm_ == nullptr) return;
  mainForm_->setWindowState(WindowState::Normal);
  mainForm_->show();
}

void Application::terminate() {
  if (terminated_) return;
  terminated_ = true;
  backend_.quit();
}

void Application::processMessages() { backend_.processMessages(); }

std::string Application::errorBoxText(const std::string& message) {
  // The cast keeps bytes from 0x80 up, such as the end of a multi-byte character, from comparing
  // as negative. "Disk full" gains a stop; "Retry!" does not, as '!' is 0x21.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E) return message + ".";
  return message;
}

void Application::dispatch(const std::function<void()>& handler, const Component* recurring) {
  try {
    handler();
  } catch (const std::exception& e) {
    if (recurring == nullptr) {
      showException(e);
      return;
    }
    if (std::find(boxOpenFor_.begin(), boxOpenFor_.end(), recurring) != boxOpenFor_.end()) return;
    boxOpenFor_.push_back(recurring);
    // Taken out again however the box ends.
    struct Closed {
      std::vector<const Component*>& open;
      // Boxes nest, so the last one opened closes first and the back entry is this call's own.
      ~Closed() { open.pop_back(); }
    } closed{boxOpenFor_};
    showException(e);
  }
}

void dispatchThrough(Application* app, const std::function<void()>& run) {
  if (app != nullptr) {
    app->dispatch(run);
  } else {
    run();
  }
}

void Application::showException(const std::exception& e) {
  backend_.messageBox({errorBoxText(e.what()), title_, MessageBoxIcon::Stop, MessageBoxButtons::Ok});
}

void Application::settingsChanged() {
  const std::string symbol = backend_.decimalSymbol();
  decimalSeparator_ = utf8Length(symbol) == 1 ? symbol : ".";
}

}  // namespace zalvek
