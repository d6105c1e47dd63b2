#pragma once

#include <vector>

#include "toolkit/Component.h"
#include "toolkit/Geometry.h"

namespace zalvek {

class MenuItem;

// A menu that opens at a screen position, with its items from top to bottom.
class PopupMenu : public Component {
 public:
  using Component::Component;
  ~PopupMenu() override;

  const std::vector<MenuItem*>& items() const { return items_; }

  // Opens the menu at (x, y) in screen pixels and returns once it has closed. The backend's own
  // loop runs while it is open (ticks go on); the item chosen, if any, is clicked after the menu
  // has closed and before this returns.
  void popup(int x, int y);

 private:
  friend class MenuItem;
  std::vector<MenuItem*> items_;
};

}  // namespace zalvek
