#include "platform/win32/Win32PopupMenu.h"

#include <vector>

#include "platform/win32/Win32Text.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"

namespace zalvek {

MenuItem* trackWin32PopupMenu(PopupMenu& menu, Point at, HWND owner) {
  HMENU native = CreatePopupMenu();
  if (native == nullptr) return nullptr;
  // Command ids are the item's place plus one: TrackPopupMenu answers 0 for no choice.
  const std::vector<MenuItem*> items = menu.items();
  for (UINT i = 0; i < items.size(); ++i) {
    const MenuItem& item = *items[i];
    UINT flags = MF_STRING;
    if (item.checked()) flags |= MF_CHECKED;
    if (!item.enabled()) flags |= MF_GRAYED;
    // An empty caption is passed as "" and never as a null pointer, which would make the item a
    // separator; "&" marks the access key as the caption has it.
    const std::wstring caption = toWide(item.caption());
    AppendMenuW(native, flags, i + 1, caption.c_str());
    if (item.isDefault()) SetMenuDefaultItem(native, i + 1, FALSE);
  }

  // A menu opened from a notification-area icon closes on a click elsewhere only when its owner
  // is the foreground window, and a second one opened right after would close at once unless a
  // message reaches the owner after the first has closed ("Remarks" of TrackPopupMenu,
  // learn.microsoft.com/windows/win32/api/winuser/nf-winuser-trackpopupmenu). Doing both for
  // every menu costs nothing where the program already has the foreground.
  if (GetForegroundWindow() != owner &&
      GetWindowThreadProcessId(GetForegroundWindow(), nullptr) != GetCurrentThreadId()) {
    SetForegroundWindow(owner);
  }
  const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN;
  const auto chosen =
      static_cast<UINT>(TrackPopupMenu(native, flags, at.x, at.y, 0, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(native);
  return chosen >= 1 && chosen <= items.size() ? items[chosen - 1] : nullptr;
}

}  // namespace zalvek
