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
  const int held = std::clamp(v, min_, max_);
  if (held == position_) return;
  position_ = held;
  notify(Property::Position);
}

void ProgressBar::setColour(Colour c) {
  if (c == colour_) return;
  colour_ = c;
  notify(Property::BackgroundColour);
}

std::unique_ptr<ControlPeer> ProgressBar::makePeer(Backend& backend) {
  return backend.createPeer(*this);
}

}  // namespace zalvek
