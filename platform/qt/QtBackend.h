#pragma once

#include <QIcon>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/qt/QtSessionEnd.h"
#include "platform/qt/QtTextMeasures.h"
#include "platform/qt/QtTimers.h"
#include "platform/qt/QtUpdateBatch.h"
#include "toolkit/Backend.h"

namespace zalvek {

class QtMessageWindows;
class QtNotificationArea;

// The desktop backend on Qt 6 Widgets: a widget peer for each control, Qt's event loop, timers
// and message boxes. The drive queries and the decimal symbol come from outside, so this folder
// knows only the contract. A QApplication must exist before the backend is made.
class QtBackend : public Backend {
 public:
  // `beforeFonts` runs first on the thread that reads the font database and measures the labels'
  // texts (QtTextMeasures).
  QtBackend(DriveQueries& drives, std::function<std::string()> decimalSymbol,
            std::function<void()> beforeFonts = {});
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  std::unique_ptr<ControlPeer> createPeer(Form& form) override;
  std::unique_ptr<ControlPeer> createPeer(Label& label) override;
  std::unique_ptr<ControlPeer> createPeer(ProgressBar& bar) override;
  std::unique_ptr<ControlPeer> createPeer(TrackBar& trackBar) override;
  std::unique_ptr<ControlPeer> createPeer(CheckBox& checkBox) override;
  std::unique_ptr<ControlPeer> createPeer(ToolBar& toolBar) override;

  // The application learns of the end of the session (signals, the session manager) from here.
  void attach(Application& app) override;
  void run() override;
  void quit() override;
  void processMessages() override;
  StartRequest startRequest() override { return StartRequest::Normal; }
  [[noreturn]] void exitProcess(int exitCode) override;
  // Runs as the process ends, after the application's components are gone: what the program
  // must not leave behind (the single-instance socket's file). The end does not come back to
  // main(), so nothing there is destroyed.
  void setAtExit(std::function<void()> atExit) { atExit_ = std::move(atExit); }

  std::chrono::milliseconds uptime() override;
  bool startTimer(Timer& timer, std::chrono::milliseconds interval) override;
  void stopTimer(Timer& timer) override;

  MessageBoxResult messageBox(const MessageBoxRequest& request) override;
  MenuItem* popupMenu(PopupMenu& menu, Point at) override;
  bool notificationAreaAvailable() override;
  IconHandle createIcon(const std::vector<Picture>& images) override;
  void destroyIcon(IconHandle handle) override { icons_.erase(handle); }
  // The Qt icon behind a handle this backend made; a null icon for any other.
  QIcon icon(IconHandle handle) const;
  WindowHandle createMessageWindow(MessageWindow& window) override;
  void destroyMessageWindow(WindowHandle window) override;
  bool postMessage(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                   std::intptr_t lParam) override;
  // No window of the platform stands behind a message window: nothing to do by default.
  std::intptr_t defWindowProc(WindowHandle, const Message&) override { return 0; }
  bool notifyIcon(NotifyIconMessage message, const NotifyIconData& data) override;
  unsigned taskbarCreatedMessage() override { return taskbarCreated; }
  std::optional<Point> cursorPos() override;
  void setForegroundWindow() override;
  // The notification area, once something has been put into it; nullptr before.
  const QtNotificationArea* notificationArea() const { return tray_.get(); }
  // The message that message windows get when a notification area appears: one of the numbers the
  // platform gives registered messages, which no other message uses here.
  static constexpr unsigned taskbarCreated = 0xC0F1;

  // Every beep is the desktop's alert: the X keyboard bell, which the desktop plays as its
  // alert sound or visual bell. A Wayland session has no such bell; there the beep goes to
  // `soundThemeBell` when one is set.
  void beep(unsigned type) override;
  void setSoundThemeBell(std::function<void()> bell) { soundThemeBell_ = std::move(bell); }
  std::string decimalSymbol() override { return decimalSymbol_(); }
  DriveQueries& drives() override { return drives_; }

  Size screenSize() override;
  int screenDpi() override;
  std::vector<Rect> screenAreas() override;
  FrameExtents frameExtents() override { return frame_; }

  // The frame the window manager put around a window, for the next window made.
  void frameSeen(FrameExtents frame) { frame_ = frame; }

  // Where the labels' texts are measured; a new window asks for its labels' ahead.
  QtTextMeasures& textMeasures() { return measures_; }

 private:
  // The main window's widget while it is shown: the owner of boxes and menus.
  QWidget* visibleMainWindow() const;

  // The peers refer to these two, so they go last. The measures are made first: their thread
  // reads the font database while the rest of the program is made.
  QtTextMeasures measures_;
  // The controls' changes of one event, shown together.
  QtUpdateBatch updates_;
  DriveQueries& drives_;
  std::function<std::string()> decimalSymbol_;
  std::function<void()> soundThemeBell_;
  std::function<void()> atExit_;
  Application* app_ = nullptr;
  QtTimers timers_;
  std::unique_ptr<QtSessionEnd> sessionEnd_;
  std::map<IconHandle, QIcon> icons_;
  IconHandle lastIcon_ = 0;
  // Before any window has been framed, the frame is not known; the client area stands for the
  // whole window.
  FrameExtents frame_;
  std::unique_ptr<QtMessageWindows> messageWindows_;
  std::unique_ptr<QtNotificationArea> tray_;
};

}  // namespace zalvek
