#include "platform/win32/Win32TaskbarEntry.h"

#include "platform/win32/Win32Text.h"

namespace zalvek {

Win32TaskbarEntry::Win32TaskbarEntry(std::function<void()> restored, std::function<void()> closed)
    : restored_(std::move(restored)), closed_(std::move(closed)) {}

Win32TaskbarEntry::~Win32TaskbarEntry() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void Win32TaskbarEntry::show(const std::string& title) {
  if (hwnd_ == nullptr) {
    // A caption with the system menu and the minimize box: the button's menu offers Restore and
    // Close. The class's icon is the program's (MAINICON).
    hwnd_ = Win32Window::create({L"ZalvekApplication"}, *this, 0,
                                WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, L"", CW_USEDEFAULT,
                                CW_USEDEFAULT, 200, 100, nullptr);
  }
  SetWindowTextW(hwnd_, toWide(title).c_str());
  ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
}

void Win32TaskbarEntry::hide() {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
}

LRESULT Win32TaskbarEntry::handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_QUERYOPEN:  // about to be restored (a click on its button): it stays minimized
      PostMessageW(hwnd, kRestore, 0, 0);
      return FALSE;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_RESTORE || (wp & 0xFFF0) == SC_MAXIMIZE) {
        PostMessageW(hwnd, kRestore, 0, 0);
        return 0;
      }
      break;
    case kRestore:
      // Once, however many requests came: the main window is shown instead of this one.
      if (IsWindowVisible(hwnd)) {
        hide();
        if (restored_) restored_();
      }
      return 0;
    case WM_CLOSE:
      if (closed_) closed_();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace zalvek
