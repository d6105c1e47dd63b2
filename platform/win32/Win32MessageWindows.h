#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>

#include "toolkit/Message.h"

namespace zalvek {

class MessageWindow;

// The toolkit's message windows as real hidden windows: a tool window with the popup style,
// 0 by 0 pixels, no parent and never shown. Being top-level, it also gets the system's broadcasts
// ("TaskbarCreated"); a message-only window (HWND_MESSAGE) would not. Its class is an ANSI one,
// so that the messages it gets and the default processing it asks for (DefWindowProcA) are the
// ANSI forms the toolkit's callers expect.
class Win32MessageWindows {
 public:
  // `dispatch` runs a delivery as the application's own code, so that a fault reaches the error
  // box; without an application the delivery runs as it is.
  using Dispatch = std::function<void(const std::function<void()>&)>;
  explicit Win32MessageWindows(Dispatch dispatch);
  Win32MessageWindows(const Win32MessageWindows&) = delete;
  Win32MessageWindows& operator=(const Win32MessageWindows&) = delete;

  WindowHandle create(MessageWindow& window);
  // The routing goes first, then the window: the object may be half gone by then.
  void destroy(WindowHandle window);
  bool post(WindowHandle window, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
  std::intptr_t defaultProc(WindowHandle window, const Message& message);

  static HWND toHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  Dispatch dispatch_;
  std::map<HWND, MessageWindow*> windows_;
};

}  // namespace zalvek
