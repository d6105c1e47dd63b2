#pragma once

#include <string>

#include "toolkit/Control.h"
#include "toolkit/Event.h"

namespace zalvek {

enum class CheckState { Unchecked, Checked, Grayed };

class CheckBox : public Control {
 public:
  using Control::Control;

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);

  CheckState state() const { return state_; }
  void setState(CheckState s);

  // The width the peer needs to show its box and the whole caption in the desktop's font. A
  // narrower check box widens to it, so that the caption is not cut; it never narrows.
  void captionWidthMeasured(int width) {
    if (width > this->width()) boundsChangedByPeer(left(), top(), width, height());
  }

  // Raised after each click of the user's; setting the state from the program raises nothing.
  void setOnClick(NotifyEvent handler) { onClick_ = std::move(handler); }

  // A click by the user, reported by the peer or a test: two states, ticked and not ticked.
  void userToggled() {
    setState(state_ == CheckState::Checked ? CheckState::Unchecked : CheckState::Checked);
    raiseEvent(*this, onClick_);
  }

 protected:
  std::unique_ptr<ControlPeer> makePeer(Backend& backend) override;

 private:
  std::string caption_;
  CheckState state_ = CheckState::Unchecked;
  NotifyEvent onClick_;
};

}  // namespace zalvek
