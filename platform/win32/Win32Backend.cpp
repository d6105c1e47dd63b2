#include "platform/win32/Win32Backend.h"

#include <commctrl.h>

#include "platform/win32/Win32CheckBoxPeer.h"
#include "platform/win32/Win32ControlPeer.h"
#include "platform/win32/Win32FormPeer.h"
#include "platform/win32/Win32LabelPeer.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32PopupMenu.h"
#include "platform/win32/Win32ProgressBarPeer.h"
#include "platform/win32/Win32StartRequest.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32ToolBarPeer.h"
#include "platform/win32/Win32TrackBarPeer.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace zalvek {

Win32Backend::Win32Backend(DriveQueries& drives, std::function<std::string()> decimalSymbol)
    : drives_(drives),
      decimalSymbol_(std::move(decimalSymbol)),
      messageWindows_(
          [this](const std::function<void()>& deliver) { dispatchThrough(app_, deliver); }),
      // The notification area shows small icons: the image drawn for that size.
      notificationArea_(
          [this](IconHandle icon) { return icons_.icon(icon, GetSystemMetrics(SM_CXSMICON)); }),
      // Restored from the task bar after a minimized start: the main window is shown and laid
      // out; closed from there: the main window gets the close request.
      taskbarEntry_([this] { app_->restore(); },
                    [this] {
                      if (Form* form = app_->mainForm()) form->close();
                    }) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  // A top-level window, though never shown: broadcasts (WM_SETTINGCHANGE, WM_ENDSESSION) reach
  // top-level windows only, and the program has none before its form is made.
  window_ = Win32Window::create({L"ZalvekMessages"}, *this, WS_EX_TOOLWINDOW, WS_POPUP, L"", 0, 0,
                                0, 0, nullptr);
  timers_ = std::make_unique<Win32Timers>(window_);
}

Win32Backend::~Win32Backend() {
  timers_.reset();
  DestroyWindow(window_);
}

std::unique_ptr<ControlPeer> Win32Backend::createPeer(Form& form) {
  return std::make_unique<Win32FormPeer>(*this, form);
}

std::unique_ptr<ControlPeer> Win32Backend::createPeer(Label& label) {
  return std::make_unique<Win32LabelPeer>(*this, label);
}

std::unique_ptr<ControlPeer> Win32Backend::createPeer(ProgressBar& bar) {
  return std::make_unique<Win32ProgressBarPeer>(*this, bar);
}

std::unique_ptr<ControlPeer> Win32Backend::createPeer(TrackBar& trackBar) {
  return std::make_unique<Win32TrackBarPeer>(*this, trackBar);
}

std::unique_ptr<ControlPeer> Win32Backend::createPeer(CheckBox& checkBox) {
  return std::make_unique<Win32CheckBoxPeer>(*this, checkBox);
}

std::unique_ptr<ControlPeer> Win32Backend::createPeer(ToolBar& toolBar) {
  return std::make_unique<Win32ToolBarPeer>(*this, toolBar);
}

void Win32Backend::run() {
  // GetMessage hands out a WM_TIMER only when the queue holds nothing else: no sent or posted
  // message, no input and no window to paint. And Windows keeps a flag per timer, not a queue
  // of ticks: a timer that falls due again before its WM_TIMER was taken still gives one
  // message. So ticks come only when the loop is idle and never pile up, as the program's timers
  // must; nothing of ours needs adding. MessageBoxW's own loop follows the same rules.
  // After a minimized start no window is shown, and the program stands as its task-bar entry.
  if (app_ != nullptr && app_->minimized()) taskbarEntry_.show(app_->title());
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) dispatchMessage(msg);
}

void Win32Backend::quit() {
  // Ends the innermost loop first: a message box open at that moment closes, then run() returns.
  PostQuitMessage(0);
}

void Win32Backend::exitProcess(int exitCode) {
  // The application's windows are gone by now; the loops still on the stack are not resumed.
  ExitProcess(static_cast<UINT>(exitCode));
}

void Win32Backend::processMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that waits for it
      return;
    }
    dispatchMessage(msg);
  }
}

void Win32Backend::dispatchMessage(MSG& msg) {
  // Tab and the arrow keys move the focus among a form's controls, as in a dialog box.
  HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root != nullptr && Win32ControlPeer::fromHandle(root) != nullptr &&
      IsDialogMessageW(root, &msg)) {
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

StartRequest Win32Backend::startRequest() {
  STARTUPINFOW info{};
  info.cb = sizeof(info);
  GetStartupInfoW(&info);
  return startRequestOf(info);
}

std::chrono::milliseconds Win32Backend::uptime() {
  // Counts the time the machine slept, where QueryUnbiasedInterruptTime does not.
  return std::chrono::milliseconds(GetTickCount64());
}

bool Win32Backend::startTimer(Timer& timer, std::chrono::milliseconds interval) {
  return timers_->start(timer, interval);
}

void Win32Backend::stopTimer(Timer& timer) {
  timers_->stop(timer);
}

MessageBoxResult Win32Backend::messageBox(const MessageBoxRequest& request) {
  // Owned by the main window while it is shown, which it disables; otherwise the box disables
  // every window of the program (task-modal). Its loop goes on handing out timer ticks.
  HWND owner = nullptr;
  bool onTop = false;
  if (app_ != nullptr && app_->mainForm() != nullptr) {
    onTop = app_->mainForm()->stayOnTop();
    if (Win32ControlPeer* peer = Win32ControlPeer::of(app_->mainForm())) {
      if (IsWindowVisible(peer->handle())) owner = peer->handle();
    }
  }
  UINT type = messageBoxType(request) | MB_SETFOREGROUND;
  if (owner == nullptr) type |= MB_TASKMODAL | (onTop ? MB_TOPMOST : 0);
  const int answer =
      MessageBoxW(owner, toWide(request.text).c_str(), toWide(request.caption).c_str(), type);
  return messageBoxResult(answer, request.buttons);
}

MenuItem* Win32Backend::popupMenu(PopupMenu& menu, Point at) {
  // The hidden window owns the menu: it is there whether the main window is shown or not, and
  // it is the window a menu opened from the notification area brings to the foreground.
  return trackWin32PopupMenu(menu, at, window_);
}

WindowHandle Win32Backend::createMessageWindow(MessageWindow& window) {
  return messageWindows_.create(window);
}

std::optional<Point> Win32Backend::cursorPos() {
  POINT p{};
  if (!GetCursorPos(&p)) return std::nullopt;  // no desktop to read it from (a locked session)
  return Point{p.x, p.y};
}

void Win32Backend::setForegroundWindow() {
  // The hidden window stands for the application: it owns the popup menus, so a menu opened
  // from the notification area closes when the user clicks elsewhere.
  SetForegroundWindow(window_);
}

void Win32Backend::beep(unsigned type) {
  MessageBeep(type);
}

Size Win32Backend::screenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

// A named function, not a lambda: the callback's calling convention is the system's (stdcall in
// the 32-bit program).
BOOL CALLBACK addMonitorArea(HMONITOR, HDC, LPRECT r, LPARAM areas) {
  reinterpret_cast<std::vector<Rect>*>(areas)->push_back(
      {r->left, r->top, r->right - r->left, r->bottom - r->top});
  return TRUE;
}

}  // namespace

std::vector<Rect> Win32Backend::screenAreas() {
  std::vector<Rect> areas;
  EnumDisplayMonitors(nullptr, nullptr, &addMonitorArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

int Win32Backend::screenDpi() {
  // The process is DPI-aware (its manifest says so): this is the screen's own resolution, and
  // the form scales its design to it once, before it is first shown.
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : Form::designDpi;
}

FrameExtents Win32Backend::frameExtents() {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, formStyle, FALSE, WS_EX_CONTROLPARENT);
  return {-r.left, -r.top, r.right, r.bottom};
}

void Win32Backend::endSession() {
  // The process may be ended as soon as this message returns, so the shutdown runs now, also
  // inside a message box or a menu: the program's one shutdown, which ends the process itself
  // (the tray icon leaves the notification area on the way).
  if (app_ != nullptr) app_->shutdown(0);
}

LRESULT Win32Backend::handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      timers_->timerMessage(wp);
      return 0;
    case WM_SETTINGCHANGE:  // the same message as WM_WININICHANGE
      if (app_ != nullptr) app_->settingsChanged();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wp != 0) endSession();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace zalvek
