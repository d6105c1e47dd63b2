/*
 * Holds a slider's position inside its range whether the program or the user sets it; only the
 * user's path, userMoved(), raises the change event.
 */
#include "toolkit/TrackBar.h"

#include <algorithm>

#include "toolkit/Backend.h"

namespace zalvek {

void TrackBar::setRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  // Clamped before the notification, so whoever reads the bar on Range finds a valid position.
  position_ = std::clamp(position_, min_, max_);
  notify(Property::Range);
}

void TrackBar::setPosition(int v) {
  assign(position_, std::clamp(v, min_, max_), Property::Position);
}

void TrackBar::setSteps(int lineSize, int pageSize) {
  lineSize_ = lineSize;
  pageSize_ = pageSize;
  notify(Property::Steps);
}

void TrackBar::userMoved(int position) {
  position_ = std::clamp(position, min_, max_);
  raiseEvent(*this, onChange_);
}

std::unique_ptr<ControlPeer> TrackBar::makePeer(Backend& backend) {
  return backend.createPeer(*this);
}

}  // namespace zalvek
