/*
 * Runs the toolkit's message windows on hidden system windows and carries their messages both
 * ways. create() enters the window in the map and stores this object in the window's user data;
 * windowProc() needs both to find the receiver, and a message it cannot match gets the system's
 * default processing. post() only queues a message, which comes back through windowProc() once the
 * thread's message loop dispatches it.
 */
#include "platform/win32/Win32MessageWindows.h"

#include "toolkit/MessageWindow.h"

namespace zalvek {
namespace {

constexpr char kClassName[] = "ZalvekMessageWindow";

}  // namespace

Win32MessageWindows::Win32MessageWindows(Dispatch dispatch) : dispatch_(std::move(dispatch)) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  // The class belongs to the process, not to this object: a second object finds it registered and
  // leaves it as it is.
  if (!GetClassInfoExA(instance, kClassName, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);
  }
}

WindowHandle Win32MessageWindows::create(MessageWindow& window) {
  HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  if (hwnd == nullptr) return 0;
  // Routed from here on: the messages of its creation went to the default processing, since the
  // object does not know its handle before this returns.
  windows_[hwnd] = &window;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return reinterpret_cast<WindowHandle>(hwnd);
}

void Win32MessageWindows::destroy(WindowHandle window) {
  HWND hwnd = toHwnd(window);
  if (hwnd == nullptr) return;
  windows_.erase(hwnd);
  // With the user data cleared, the WM_DESTROY that DestroyWindow sends gets the default
  // processing.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  // Messages still posted to it are dropped with it.
  DestroyWindow(hwnd);
}

bool Win32MessageWindows::post(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  return PostMessageA(toHwnd(window), msg, wParam, lParam) != FALSE;
}

std::intptr_t Win32MessageWindows::defaultProc(WindowHandle window, const Message& message) {
  return DefWindowProcA(toHwnd(window), message.msg, message.wParam, message.lParam);
}

LRESULT CALLBACK Win32MessageWindows::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<Win32MessageWindows*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  MessageWindow* window = nullptr;
  if (self != nullptr) {
    const auto it = self->windows_.find(hwnd);
    if (it != self->windows_.end()) window = it->second;
  }
  if (window == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
  // Stays 0 as the sender's answer when the dispatch returns without a finished delivery, as after
  // a fault it caught.
  LRESULT result = 0;
  const auto deliver = [&] { result = window->deliver(msg, wp, lp); };
  if (self->dispatch_) {
    self->dispatch_(deliver);
  } else {
    deliver();
  }
  return result;
}

}  // namespace zalvek
