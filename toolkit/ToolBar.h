#pragma once

#include "toolkit/Control.h"

namespace zalvek {

// A strip along the bottom edge of its form, as wide as the client area. It holds its controls in
// one row from the left, in creation order, each directly after the previous one, so a label whose
// text grows pushes the controls after it along.
class ToolBar : public Control {
 public:
  using Control::Control;

  int buttonHeight() const { return buttonHeight_; }
  void setButtonHeight(int v) { buttonHeight_ = v; }

 protected:
  std::unique_ptr<ControlPeer> makePeer(Backend& backend) override;
  void childBoundsChanged(Control& child) override;

 private:
  int buttonHeight_ = 22;
  bool arranging_ = false;
};

}  // namespace zalvek
