/*
 * Keeps an item listed in its menu for as long as it lives: the constructor appends it, the
 * destructor removes it unless menu_ is null.
 */
#include "toolkit/MenuItem.h"

#include <algorithm>

#include "toolkit/PopupMenu.h"

namespace zalvek {

MenuItem::MenuItem(Component* owner, std::string name, PopupMenu& menu)
    : Component(owner, std::move(name)), menu_(&menu) {
  menu.items_.push_back(this);
}

MenuItem::~MenuItem() {
  if (menu_ != nullptr) {
    auto& items = menu_->items_;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
}

void MenuItem::click() { raiseEvent(*this, onClick_); }

}  // namespace zalvek
