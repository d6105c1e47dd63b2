/*
 * Gives windows of the program's own classes one shared procedure that forwards their messages to
 * a C++ object. create() passes the handler as the creation parameter, windowProc() stores it in
 * the window's user data at WM_NCCREATE, and later messages find it there until WM_NCDESTROY.
 */
#include "platform/win32/Win32Window.h"

namespace zalvek {
namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* handler = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no handler is stored yet.
  if (handler == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  // The handler was read above, so it still receives this last message after the stored pointer is
  // cleared.
  if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return handler->handleMessage(hwnd, msg, wp, lp);
}

}  // namespace

HWND Win32Window::create(const Class& windowClass, Win32Window& handler, DWORD exStyle, DWORD style,
                         const wchar_t* title, int x, int y, int width, int height, HWND parent) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // A class is registered once per name, so a later call with the same name and another background
  // keeps the first background.
  if (!GetClassInfoExW(instance, windowClass.name, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = windowClass.background;
    wc.lpszClassName = windowClass.name;
    // The program's icon for the task bar and Alt+Tab; a build without it gets the default.
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    RegisterClassExW(&wc);
  }
  // The window keeps a bare pointer to the handler, which must therefore outlive it.
  return CreateWindowExW(exStyle, windowClass.name, title, style, x, y, width, height, parent,
                         nullptr, instance, &handler);
}

}  // namespace zalvek
