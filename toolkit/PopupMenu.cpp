#include "toolkit/PopupMenu.h"

#include "toolkit/Backend.h"
#include "toolkit/MenuItem.h"

namespace zalvek {

PopupMenu::~PopupMenu() {
  // Items that outlive their menu (owned elsewhere) forget it.
  for (MenuItem* item : items_) item->menu_ = nullptr;
}

void PopupMenu::popup(int x, int y) {
  Backend* b = backend();
  if (b == nullptr) return;
  MenuItem* chosen = b->popupMenu(*this, Point{x, y});
  if (chosen != nullptr && chosen->enabled()) chosen->click();
}

}  // namespace zalvek
