#pragma once

#include "toolkit/Geometry.h"

class QWidget;

namespace zalvek {

class MenuItem;
class PopupMenu;

// Opens the menu as a QMenu at a screen position and waits for it to close (Qt's nested loop
// keeps handing out timer ticks meanwhile). Returns the item chosen, or nullptr.
MenuItem* execQtPopupMenu(PopupMenu& menu, Point at, QWidget* owner);

}  // namespace zalvek
