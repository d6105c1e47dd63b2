#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/win32/Win32Window.h"

namespace zalvek {

// The program's task-bar entry while it stands minimized with no window shown (a minimized
// start): a top-level window of its own with the application's title and the program's icon,
// shown minimized and never activated, as an application window holds a program's button.
// Restoring it (a click on the button, its Restore command) or closing it (its Close command)
// is reported; the entry hides itself on a restore, since the main window takes over.
class Win32TaskbarEntry : private Win32Window {
 public:
  Win32TaskbarEntry(std::function<void()> restored, std::function<void()> closed);
  ~Win32TaskbarEntry() override;
  Win32TaskbarEntry(const Win32TaskbarEntry&) = delete;
  Win32TaskbarEntry& operator=(const Win32TaskbarEntry&) = delete;

  void show(const std::string& title);
  void hide();
  HWND handle() const { return hwnd_; }

 private:
  static constexpr UINT kRestore = WM_APP + 2;
  LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

  std::function<void()> restored_;
  std::function<void()> closed_;
  HWND hwnd_ = nullptr;
};

}  // namespace zalvek
