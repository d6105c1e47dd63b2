#pragma once

#include <windows.h>

#include <set>
#include <string>

namespace zalvek {

// The controls' hints: one tooltip window for all of them, made when the first hint comes, and a
// tool for each control that has a hint. The tooltip watches each tool's mouse itself
// (TTF_SUBCLASS), so a control needs nothing more than to take mouse input (a static text
// control only does with SS_NOTIFY).
class Win32Tooltips {
 public:
  Win32Tooltips() = default;
  ~Win32Tooltips();
  Win32Tooltips(const Win32Tooltips&) = delete;
  Win32Tooltips& operator=(const Win32Tooltips&) = delete;

  // The control's hint; an empty one takes its tool away.
  void set(HWND control, const std::wstring& text);
  // Before the control's window goes.
  void remove(HWND control);

  // The tooltip window; nullptr until the first hint.
  HWND window() const { return tip_; }

 private:
  HWND tip_ = nullptr;
  std::set<HWND> tools_;
};

}  // namespace zalvek
