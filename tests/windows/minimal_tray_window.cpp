// The smallest Win32 program with a window of the program's size and an icon in the
// notification area, to set the program's memory and wake-ups against under the same Wine: what
// any such program costs there.

#include <windows.h>
// after <windows.h>, which it builds on
#include <shellapi.h>

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = L"MinimalTrayWindow";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(L"MinimalTrayWindow", L"MINIMAL", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 598, 409, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);

  NOTIFYICONDATAA icon{};
  icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
  icon.hWnd = window;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = WM_USER + 1;
  icon.hIcon = LoadIconA(nullptr, IDI_INFORMATION);
  lstrcpyA(icon.szTip, "Minimal");
  Shell_NotifyIconA(NIM_ADD, &icon);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  Shell_NotifyIconA(NIM_DELETE, &icon);
  return 0;
}
