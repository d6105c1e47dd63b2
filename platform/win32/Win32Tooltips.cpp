#include "platform/win32/Win32Tooltips.h"

#include <commctrl.h>

namespace zalvek {
namespace {

TOOLINFOW toolOf(HWND control, const std::wstring* text) {
  TOOLINFOW tool{};
  // The size that both versions of the common controls take (version 5 refuses the larger).
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  if (text != nullptr) tool.lpszText = const_cast<wchar_t*>(text->c_str());  // copied
  return tool;
}

}  // namespace

Win32Tooltips::~Win32Tooltips() {
  if (tip_ != nullptr) DestroyWindow(tip_);
}

void Win32Tooltips::set(HWND control, const std::wstring& text) {
  if (text.empty()) {
    remove(control);
    return;
  }
  if (tip_ == nullptr) {
    // Owned by no window, so that it outlives any one form's window; topmost, as the form is.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (tip_ == nullptr) return;
  }
  TOOLINFOW tool = toolOf(control, &text);
  if (tools_.count(control) != 0) {
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  } else if (SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
    tools_.insert(control);
  }
}

void Win32Tooltips::remove(HWND control) {
  if (tools_.erase(control) == 0) return;
  TOOLINFOW tool = toolOf(control, nullptr);
  SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace zalvek
