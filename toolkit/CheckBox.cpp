#include "toolkit/CheckBox.h"

#include "toolkit/Backend.h"

namespace zalvek {

void CheckBox::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  notify(Property::Caption);
}

void CheckBox::setState(CheckState s) {
  if (s == state_) return;
  state_ = s;
  notify(Property::State);
}

std::unique_ptr<ControlPeer> CheckBox::makePeer(Backend& backend) {
  return backend.createPeer(*this);
}

}  // namespace zalvek
