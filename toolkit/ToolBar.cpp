#include "toolkit/ToolBar.h"

#include "toolkit/Backend.h"

namespace zalvek {

std::unique_ptr<ControlPeer> ToolBar::makePeer(Backend& backend) {
  return backend.createPeer(*this);
}

}  // namespace zalvek
