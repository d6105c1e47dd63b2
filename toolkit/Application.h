#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Component.h"

namespace zalvek {

class Backend;
class Form;
class SettingsStore;

// The root of the program's components: title, main window, message loop, error box, and the
// decimal separator the texts use.
class Application : public Component {
 public:
  explicit Application(Backend& backend);
  ~Application() override;

  Application* application() const override { return const_cast<Application*>(this); }
  Backend& backend() const { return backend_; }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  // Where the user's choices outlast a run; none by default, and then every start is the
  // design's. Set before the main window is made, which reads it.
  SettingsStore* settingsStore() const { return settingsStore_; }
  void setSettingsStore(SettingsStore* store) { settingsStore_ = store; }

  // The first form created becomes the main window.
  Form* mainForm() const { return mainForm_; }
  void formCreated(Form& form);
  void formDestroyed(Form& form);

  // Shows the main window (unless the start request is minimized) and runs the message loop
  // until terminate(); the program then ends through shutdown(). Returns only on a backend whose
  // loop a test steps itself.
  int run();
  void terminate();
  bool terminated() const { return terminated_; }
  void processMessages();

  // The one way the program ends, whichever way it is ended (its quit command, a close request,
  // the end of the session): every component the application owns is destroyed, the main
  // window with all of its own, then the platform ends the process with the exit code. Never
  // returns, so it may run from inside any handler or nested loop.
  [[noreturn]] void shutdown(int exitCode = 0);

  // After a minimized start the application stands as a task-bar entry with no window shown.
  bool minimized() const { return minimized_; }
  // The task-bar entry restored: the main window is shown (and so laid out) in its normal state.
  void restore();

  // Runs an event handler or a message of the loop. This is the one place where a fault that
  // escapes a handler is caught: it is shown in the error box and the program goes on. Events
  // come here through raiseEvent() (toolkit/Event.h); a backend sends here what it runs of the
  // program's own outside a control's event (the simulated backend's posted messages).
  // With a `recurring` source, a fault of it while the box for its previous fault is still open
  // is dropped: its events go on inside the box's loop, and would stack boxes without bound.
  void dispatch(const std::function<void()>& handler, const Component* recurring = nullptr);

  // The error box text: the message, with a full stop added when it does not end in one or in
  // another character that sorts at or before it.
  static std::string errorBoxText(const std::string& message);

  // The decimal separator: the user's decimal symbol when it is one character, "." otherwise.
  const std::string& decimalSeparator() const { return decimalSeparator_; }
  // Reads the decimal symbol again; the backend calls it when the regional settings change.
  void settingsChanged();

 private:
  void showException(const std::exception& e);

  Backend& backend_;
  std::string title_;
  Form* mainForm_ = nullptr;
  SettingsStore* settingsStore_ = nullptr;
  bool terminated_ = false;
  bool minimized_ = false;
  std::string decimalSeparator_ = ".";
  std::vector<const Component*> boxOpenFor_;  // recurring sources whose error box is open
};

// What a backend's loop runs of the program's own outside a control's event (a posted message, a
// message window's delivery) goes through the application's dispatch, so that a fault reaches the
// error box; before an application is attached, it runs as it is.
void dispatchThrough(Application* app, const std::function<void()>& run);

}  // namespace zalvek
