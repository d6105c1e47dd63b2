#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Win32Annotations.h"
#include "platform/win32/Win32Fonts.h"
#include "platform/win32/Win32Icons.h"
#include "platform/win32/Win32MessageWindows.h"
#include "platform/win32/Win32NotificationArea.h"
#include "platform/win32/Win32TaskbarEntry.h"
#include "platform/win32/Win32Timers.h"
#include "platform/win32/Win32Tooltips.h"
#include "platform/win32/Win32UpdateBatch.h"
#include "platform/win32/Win32Window.h"
#include "toolkit/Backend.h"

namespace zalvek {

// The Windows backend: a window or common control for each control, a GetMessage loop, SetTimer
// timers, MessageBoxW boxes, TrackPopupMenu menus, hidden message windows and the notification
// area through Shell_NotifyIconA. A hidden top-level window of its own takes
// the timers' messages and the system's broadcasts (regional settings changed, end of the session).
// The drive queries and the decimal symbol come from outside, as on the other desktops.
class Win32Backend : public Backend, private Win32Window {
 public:
  Win32Backend(DriveQueries& drives, std::function<std::string()> decimalSymbol);
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  std::unique_ptr<ControlPeer> createPeer(Form& form) override;
  std::unique_ptr<ControlPeer> createPeer(Label& label) override;
  std::unique_ptr<ControlPeer> createPeer(ProgressBar& bar) override;
  std::unique_ptr<ControlPeer> createPeer(TrackBar& trackBar) override;
  std::unique_ptr<ControlPeer> createPeer(CheckBox& checkBox) override;
  std::unique_ptr<ControlPeer> createPeer(ToolBar& toolBar) override;

  void attach(Application& app) override { app_ = &app; }
  void run() override;
  void quit() override;
  void processMessages() override;
  StartRequest startRequest() override;
  [[noreturn]] void exitProcess(int exitCode) override;

  std::chrono::milliseconds uptime() override;
  bool startTimer(Timer& timer, std::chrono::milliseconds interval) override;
  void stopTimer(Timer& timer) override;

  MessageBoxResult messageBox(const MessageBoxRequest& request) override;
  MenuItem* popupMenu(PopupMenu& menu, Point at) override;
  IconHandle createIcon(const std::vector<Picture>& images) override {
    return icons_.create(images);
  }
  void destroyIcon(IconHandle handle) override { icons_.destroy(handle); }

  WindowHandle createMessageWindow(MessageWindow& window) override;
  void destroyMessageWindow(WindowHandle window) override { messageWindows_.destroy(window); }
  bool postMessage(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                   std::intptr_t lParam) override {
    return messageWindows_.post(window, msg, wParam, lParam);
  }
  std::intptr_t defWindowProc(WindowHandle window, const Message& message) override {
    return messageWindows_.defaultProc(window, message);
  }

  bool notifyIcon(NotifyIconMessage message, const NotifyIconData& data) override {
    return notificationArea_.notify(message, data);
  }
  unsigned taskbarCreatedMessage() override {
    return Win32NotificationArea::taskbarCreatedMessage();
  }
  std::optional<Point> cursorPos() override;
  void setForegroundWindow() override;
  // The notification area is part of the shell's task bar: there when the task bar is.
  bool notificationAreaAvailable() override { return Win32NotificationArea::available(); }
  void beep(unsigned type) override;
  std::string decimalSymbol() override { return decimalSymbol_(); }
  DriveQueries& drives() override { return drives_; }

  Size screenSize() override;
  int screenDpi() override;
  std::vector<Rect> screenAreas() override;
  FrameExtents frameExtents() override;

  // --- for the peers ---
  Win32Fonts& fonts() { return fonts_; }
  const Win32Icons& icons() const { return icons_; }
  Win32UpdateBatch& updates() { return updates_; }
  Win32Tooltips& tooltips() { return tooltips_; }
  Win32Annotations& annotations() { return annotations_; }
  // The hidden window that takes the timers and broadcasts (tests send it messages).
  HWND messageWindow() const { return window_; }
  // The main window is shown: the task-bar entry of a minimized start has done its part.
  void mainWindowShown() { taskbarEntry_.hide(); }
  const Win32TaskbarEntry& taskbarEntry() const { return taskbarEntry_; }

  // The window styles of a form: a title bar and a sizeable frame, and nothing in them.
  static constexpr DWORD formStyle = WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;

 private:
  LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void dispatchMessage(MSG& msg);
  void endSession();

  // The controls' changes of one message, shown together; the peers refer to it, so it goes last.
  Win32UpdateBatch updates_;
  // The peers take their tools and annotations back as they go, so these go after them too.
  Win32Tooltips tooltips_;
  Win32Annotations annotations_;
  DriveQueries& drives_;
  std::function<std::string()> decimalSymbol_;
  Application* app_ = nullptr;
  HWND window_ = nullptr;
  std::unique_ptr<Win32Timers> timers_;
  Win32Fonts fonts_;
  Win32Icons icons_;
  Win32MessageWindows messageWindows_;
  Win32NotificationArea notificationArea_;
  Win32TaskbarEntry taskbarEntry_;
};

}  // namespace zalvek
