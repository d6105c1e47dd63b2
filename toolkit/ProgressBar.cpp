#include "toolkit/ProgressBar.h"

#include <algorithm>

#include "toolkit/Backend.h"

namespace zalvek {

void ProgressBar::setRange(int min, int max) {
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = std::max(min, max);
  notify(Property::Range);
  setPosition(position_);
}

void ProgressBar::setPosition(int v) {
  // A position outside the range is held at the nearer end, as the native bar does.
  assign(position_, std::clamp(v, min_, max_), Property::Position);
}

void ProgressBar::setColour(Colour c) { assign(colour_, c, Property::BackgroundColour); }

std::unique_ptr<ControlPeer> ProgressBar::makePeer(Backend& backend) {
  return backend.createPeer(*this);
}

}  // namespace zalvek
