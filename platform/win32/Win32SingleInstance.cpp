#include "platform/win32/Win32SingleInstance.h"

namespace zalvek {

Win32SingleInstance::Win32SingleInstance(std::wstring id) : id_(std::move(id)) {}

Win32SingleInstance::~Win32SingleInstance() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (mutex_ != nullptr) {
    ReleaseMutex(mutex_);  // fails harmlessly when not owned
    CloseHandle(mutex_);
  }
}

bool Win32SingleInstance::claim(std::chrono::milliseconds patience) {
  if (mutex_ == nullptr) {
    mutex_ = CreateMutexW(nullptr, FALSE, (L"Local\\" + id_).c_str());
    if (mutex_ == nullptr) return true;  // no means to tell: run
  }
  // Owned by a live process, the mutex times out; freed, or abandoned by an owner that died,
  // it is ours. The wait doubles as the pause between looks for the first one's window, which
  // may not be made yet or already gone while its process ends.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(patience.count());
  DWORD wait = 0;
  for (;;) {
    const DWORD result = WaitForSingleObject(mutex_, wait);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) return becomeFirst();
    if (result != WAIT_TIMEOUT) return true;
    if (askFirst() || GetTickCount64() >= deadline) return false;
    wait = 50;
  }
}

bool Win32SingleInstance::becomeFirst() {
  if (window_ == nullptr) {
    window_ =
        Win32Window::create({kWindowClass}, *this, 0, 0, id_.c_str(), 0, 0, 0, 0, HWND_MESSAGE);
  }
  return true;
}

bool Win32SingleInstance::askFirst() const {
  HWND first = FindWindowExW(HWND_MESSAGE, nullptr, kWindowClass, id_.c_str());
  if (first == nullptr) return false;
  // The user started this process: it may hand the foreground on to the one that shows.
  DWORD process = 0;
  GetWindowThreadProcessId(first, &process);
  AllowSetForegroundWindow(process);
  return PostMessageW(first, kActivate, 0, 0) != 0;
}

LRESULT Win32SingleInstance::handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kActivate) {
    if (onActivate_) onActivate_();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace zalvek
