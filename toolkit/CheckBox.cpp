/*
 * Caption and state go through assign(), so the peer is told only of values that differ from the
 * stored ones.
 */
#include "toolkit/CheckBox.h"

#include "toolkit/Backend.h"

namespace zalvek {

void CheckBox::setCaption(std::string caption) {
  assign(caption_, std::move(caption), Property::Caption);
}

void CheckBox::setState(CheckState s) { assign(state_, s, Property::State); }

std::unique_ptr<ControlPeer> CheckBox::makePeer(Backend& backend) {
  return backend.createPeer(*this);
}

}  // namespace zalvek
