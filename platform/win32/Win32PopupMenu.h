#pragma once

#include <windows.h>

#include "toolkit/Geometry.h"

namespace zalvek {

class MenuItem;
class PopupMenu;

// Opens the menu with TrackPopupMenu at a screen position, owned by `owner`, and waits for it to
// close (the menu's own loop keeps dispatching WM_TIMER meanwhile). Returns the item chosen, or
// nullptr. The menu is made anew from the items each time, so it shows their state of the
// moment: caption with its access key, check mark, default item in bold, grey when disabled.
MenuItem* trackWin32PopupMenu(PopupMenu& menu, Point at, HWND owner);

}  // namespace zalvek
