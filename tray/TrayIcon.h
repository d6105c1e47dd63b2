#pragma once

#include <string>

#include "toolkit/Component.h"
#include "toolkit/Icon.h"

namespace zalvek {

// The notification-area icon. So far it holds its picture only; the shell calls that show it
// come with the rest of the component.
class TTrayIcon : public Component {
 public:
  explicit TTrayIcon(Component* owner, std::string name = {})
      : Component(owner, std::move(name)), icon_(backend()) {}

  Icon& icon() { return icon_; }
  // Copies the picture of `source` (nullptr empties it); the component's own picture is left
  // as it is.
  void setIcon(const Icon* source) { icon_.assign(source); }

 private:
  Icon icon_;
};

}  // namespace zalvek
