#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/ControlPeer.h"
#include "toolkit/Geometry.h"
#include "toolkit/Icon.h"
#include "toolkit/Message.h"
#include "toolkit/MessageBox.h"
#include "toolkit/NotifyIconData.h"

namespace zalvek {

class Application;
class CheckBox;
class DriveQueries;
class Form;
class Label;
class MenuItem;
class MessageWindow;
class PopupMenu;
class ProgressBar;
class Timer;
class ToolBar;
class TrackBar;

// How the operating system asked the program to start.
enum class StartRequest { Normal, Maximized, Minimized };

// Everything outside the process reaches the core through this contract: one implementation
// per platform, chosen at build time. State lives in the backend instance.
class Backend {
 public:
  virtual ~Backend() = default;

  // Native peers, one kind per control; a backend without windows returns nullptr.
  virtual std::unique_ptr<ControlPeer> createPeer(Form& form) = 0;
  virtual std::unique_ptr<ControlPeer> createPeer(Label& label) = 0;
  virtual std::unique_ptr<ControlPeer> createPeer(ProgressBar& bar) = 0;
  virtual std::unique_ptr<ControlPeer> createPeer(TrackBar& trackBar) = 0;
  virtual std::unique_ptr<ControlPeer> createPeer(CheckBox& checkBox) = 0;
  virtual std::unique_ptr<ControlPeer> createPeer(ToolBar& toolBar) = 0;

  // The message loop. run() returns once quit() has been called; processMessages() dispatches
  // what is waiting and returns. The backend reports the user's input to the controls and hands
  // out timer ticks; the controls raise their events through raiseEvent() (Event.h), which
  // takes a handler's fault to the error box. Code of the program's own that the backend runs
  // otherwise from its loop goes through dispatchThrough (Application.h), for the same reason.
  virtual void attach(Application& app) = 0;
  virtual void run() = 0;
  virtual void quit() = 0;
  virtual void processMessages() = 0;
  virtual StartRequest startRequest() = 0;
  // Ends the process with the exit code; the application has destroyed its components by then.
  // Never returns: the handler and the loops below it are not resumed.
  [[noreturn]] virtual void exitProcess(int exitCode) = 0;

  // Timers: ticks are handed out by the rules of TickScheduler (only when the loop is idle, no
  // pile-up). startTimer() arms (or re-arms) from now and returns false when no timer is left.
  virtual bool startTimer(Timer& timer, std::chrono::milliseconds interval) = 0;
  virtual void stopTimer(Timer& timer) = 0;

  // The time since the machine started, counting the time it slept: a pass after a sleep sees
  // the gap. The core reads no clock of its own.
  virtual std::chrono::milliseconds uptime() = 0;

  // A modal message box; its own message loop keeps handing out ticks until it is closed.
  virtual MessageBoxResult messageBox(const MessageBoxRequest& request) = 0;

  // Whether the desktop has a notification area that the program's icon can live in; without
  // one, a hidden window could not be brought back.
  virtual bool notificationAreaAvailable() = 0;

  // A popup menu at a screen position; its own loop keeps handing out ticks while it is open.
  // Returns the item the user chose, or nullptr when the menu was closed without a choice.
  virtual MenuItem* popupMenu(PopupMenu& menu, Point at) = 0;

  // Native icons made from pictures (all sizes of one icon); a handle is never 0. The icon
  // object that asked for a handle gives it back with destroyIcon.
  virtual IconHandle createIcon(const std::vector<Picture>& images) = 0;
  virtual void destroyIcon(IconHandle handle) = 0;

  // Hidden message windows (MessageWindow); a handle is never 0. A message posted to one arrives
  // later through the loop (the loops of boxes and menus too) and goes to
  // MessageWindow::deliver through Application::dispatch; one whose window has been destroyed
  // meanwhile is dropped. defWindowProc is the window system's default processing.
  virtual WindowHandle createMessageWindow(MessageWindow& window) = 0;
  virtual void destroyMessageWindow(WindowHandle window) = 0;
  virtual bool postMessage(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                           std::intptr_t lParam) = 0;
  virtual std::intptr_t defWindowProc(WindowHandle window, const Message& message) = 0;

  // The notification area (Shell_NotifyIconA): adds, updates or removes the icon that the
  // record's hWnd and uID name; false when the shell refused. Mouse activity over an icon comes
  // back as its uCallbackMessage, posted to hWnd with wParam uID and lParam the mouse message
  // (wm::leftButtonUp, ...).
  virtual bool notifyIcon(NotifyIconMessage message, const NotifyIconData& data) = 0;
  // When the notification area comes back (its host restarted), every message window gets this
  // message, posted, and the icons are gone from it (Windows: "TaskbarCreated").
  virtual unsigned taskbarCreatedMessage() = 0;

  // The pointer's position in screen pixels; nothing when it cannot be read.
  virtual std::optional<Point> cursorPos() = 0;
  // The application's own window becomes the foreground window (SetForegroundWindow).
  virtual void setForegroundWindow() = 0;

  // MessageBeep with the given sound type.
  virtual void beep(unsigned type) = 0;

  // The user's decimal symbol, converted to UTF-8 (any length; empty when unknown).
  virtual std::string decimalSymbol() = 0;

  virtual DriveQueries& drives() = 0;

  // The screen the windows go on: its size in pixels and its resolution in pixels per inch.
  virtual Size screenSize() = 0;
  virtual int screenDpi() = 0;
  // Every screen of the desktop, in the coordinates windows are placed in (the first screen's
  // top-left corner is not always 0, 0).
  virtual std::vector<Rect> screenAreas() = 0;
  // The usual frame of a sizeable window with a title bar, before the window is shown.
  virtual FrameExtents frameExtents() = 0;
};

}  // namespace zalvek
