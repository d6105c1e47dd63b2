#pragma once

#include "toolkit/Control.h"

namespace zalvek {

// A strip along the bottom edge of its form, as wide as the client area; it holds controls.
class ToolBar : public Control {
 public:
  using Control::Control;

  int buttonHeight() const { return buttonHeight_; }
  void setButtonHeight(int v) { buttonHeight_ = v; }

 protected:
  std::unique_ptr<ControlPeer> makePeer(Backend& backend) override;

 private:
  int buttonHeight_ = 22;
};

}  // namespace zalvek
