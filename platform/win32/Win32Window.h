#pragma once

#include <windows.h>

namespace zalvek {

// Windows of our own classes (the form, its scrolled page, the backend's hidden window) hand
// their messages to an object; standard controls are subclassed instead (SetWindowSubclass).
class Win32Window {
 public:
  virtual ~Win32Window() = default;
  // Every message of every window made with this object; unhandled ones go to DefWindowProc.
  virtual LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) = 0;

  struct Class {
    const wchar_t* name;
    HBRUSH background = nullptr;  // nullptr: the window paints its whole background itself
  };
  // Registers the class on first use (one window procedure for all of them) and makes a window
  // of it whose messages go to `handler`, from WM_NCCREATE on.
  static HWND create(const Class& windowClass, Win32Window& handler, DWORD exStyle, DWORD style,
                     const wchar_t* title, int x, int y, int width, int height, HWND parent);
};

}  // namespace zalvek
