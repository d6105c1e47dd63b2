#include "platform/win32/Win32CheckBoxPeer.h"

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Text.h"
#include "toolkit/CheckBox.h"

namespace zalvek {

Win32CheckBoxPeer::Win32CheckBoxPeer(Win32Backend& backend, CheckBox& checkBox)
    : Win32ControlPeer(backend, checkBox), checkBox_(checkBox) {
  // Not an automatic check box: the check box's own state decides what the button shows (a
  // three-state button shows the grayed state too).
  HWND hwnd = createChild(L"BUTTON", WS_TABSTOP | BS_3STATE);
  SetWindowTextW(hwnd, toWide(checkBox_.caption()).c_str());
  attach(hwnd);
  applyState();
  measure();
}

void Win32CheckBoxPeer::changed(Property what) {
  switch (what) {
    case Property::Caption:
      SetWindowTextW(hwnd_, toWide(checkBox_.caption()).c_str());
      measure();
      break;
    case Property::Font:
      Win32ControlPeer::changed(what);
      measure();
      break;
    case Property::State:
      applyState();
      break;
    default:
      Win32ControlPeer::changed(what);
      break;
  }
}

bool Win32CheckBoxPeer::reflected(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return false;
  checkBox_.userToggled();
  result = 0;
  return true;
}

void Win32CheckBoxPeer::applyState() {
  const CheckState s = checkBox_.state();
  SendMessageW(hwnd_, BM_SETCHECK,
               s == CheckState::Checked  ? BST_CHECKED
               : s == CheckState::Grayed ? BST_INDETERMINATE
                                         : BST_UNCHECKED,
               0);
}

void Win32CheckBoxPeer::measure() {
  // The box, the gap the button leaves after it, and the caption in the button's font.
  HDC dc = GetDC(hwnd_);
  const HGDIOBJ old = SelectObject(dc, backend_.fonts().get(checkBox_.font()));
  const std::wstring caption = toWide(checkBox_.caption());
  SIZE text{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  const int box = GetSystemMetrics(SM_CXMENUCHECK);
  checkBox_.captionWidthMeasured(box + tm.tmAveCharWidth / 2 + text.cx + 4);
  applyBounds();
}

}  // namespace zalvek
