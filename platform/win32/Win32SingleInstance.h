#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/win32/Win32Window.h"

namespace zalvek {

// One running program per session. The first start owns a named mutex in the session's
// namespace and keeps a hidden message-only window named after the program; a later start finds
// the mutex owned, posts its request to that window and ends. The system releases a dead
// owner's mutex (abandoned), so a program that crashed does not block the next start.
class Win32SingleInstance : private Win32Window {
 public:
  // `id` names the mutex ("Local\" + id) and the window.
  explicit Win32SingleInstance(std::wstring id);
  ~Win32SingleInstance() override;
  Win32SingleInstance(const Win32SingleInstance&) = delete;
  Win32SingleInstance& operator=(const Win32SingleInstance&) = delete;

  // True when this process is the session's program from now on (also when there is no means
  // to find another). False when another one runs: it has been asked to show itself, or it
  // made no window within `patience` (a program still starting, or hung).
  // Ownership belongs to the calling thread: the one that runs the message loop.
  bool claim(std::chrono::milliseconds patience = std::chrono::seconds(10));

  // What a later start's request runs, from the message loop of the claiming thread.
  void setOnActivate(std::function<void()> handler) { onActivate_ = std::move(handler); }

  // The message that carries a request (tests post it themselves).
  static constexpr UINT kActivate = WM_APP + 1;
  static constexpr const wchar_t* kWindowClass = L"ZalvekInstance";

 private:
  LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  bool becomeFirst();
  bool askFirst() const;

  std::wstring id_;
  HANDLE mutex_ = nullptr;
  HWND window_ = nullptr;
  std::function<void()> onActivate_;
};

}  // namespace zalvek
