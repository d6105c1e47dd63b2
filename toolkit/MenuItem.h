#pragma once

#include <string>

#include "toolkit/Component.h"
#include "toolkit/Event.h"

namespace zalvek {

class PopupMenu;

// One command of a popup menu. The caption marks its access key with "&" ("&Quitter": Q); an
// empty caption is an ordinary item that shows no text, not a separator.
class MenuItem : public Component {
 public:
  // The item is owned by `owner` (the form, so that it is found by name) and listed in `menu`.
  MenuItem(Component* owner, std::string name, PopupMenu& menu);
  ~MenuItem() override;

  PopupMenu* menu() const { return menu_; }

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption) { caption_ = std::move(caption); }

  bool checked() const { return checked_; }
  void setChecked(bool v) { checked_ = v; }

  // The menu's default item, drawn in bold.
  bool isDefault() const { return default_; }
  void setDefault(bool v) { default_ = v; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool v) { enabled_ = v; }

  void setOnClick(NotifyEvent handler) { onClick_ = std::move(handler); }

  // The user chose the item: runs its click handler.
  void click();

 private:
  friend class PopupMenu;
  PopupMenu* menu_;
  std::string caption_;
  bool checked_ = false;
  bool default_ = false;
  bool enabled_ = true;
  NotifyEvent onClick_;
};

}  // namespace zalvek
