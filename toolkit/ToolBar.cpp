/*
 * Packs the visible controls from the left edge when a child's bounds change: widths 30 and 20
 * give lefts 0 and 30.
 */
#include "toolkit/ToolBar.h"

#include "toolkit/Backend.h"

namespace zalvek {

void ToolBar::childBoundsChanged(Control&) {
  if (arranging_) return;  // the moves below report back here
  arranging_ = true;
  int left = 0;
  for (Control* c : controls()) {
    if (!c->visible()) continue;
    c->setLeft(left);
    left += c->width();
  }
  arranging_ = false;
}

std::unique_ptr<ControlPeer> ToolBar::makePeer(Backend& backend) {
  return backend.createPeer(*this);
}

}  // namespace zalvek
