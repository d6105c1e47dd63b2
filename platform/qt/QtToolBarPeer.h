#pragma once

#include "platform/qt/QtControlPeer.h"

namespace zalvek {

class ToolBar;

// The strip along the bottom of the window that holds the alert switch and the threshold: a
// flat panel with an etched line along its top edge.
class QtToolBarPeer : public QtControlPeer {
 public:
  explicit QtToolBarPeer(ToolBar& toolBar);

 private:
  class Strip;
};

}  // namespace zalvek
