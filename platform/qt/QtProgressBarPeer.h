#pragma once

#include "platform/qt/QtControlPeer.h"

namespace zalvek {

class ProgressBar;

// A bar that fills from the left with the position. Its colour is the colour of the part the
// position does not cover; the filled part keeps the style's own look. Screen readers get the
// position through the value interface of Qt's progress bar.
class QtProgressBarPeer : public QtControlPeer {
 public:
  QtProgressBarPeer(ProgressBar& bar, QtUpdateBatch& updates);

  void changed(Property what) override;

 private:
  class Bar;

  void applyRange();

  ProgressBar& bar_;
  QtUpdateBatch& updates_;
  Bar* qbar_;
  bool pending_ = false;
};

}  // namespace zalvek
