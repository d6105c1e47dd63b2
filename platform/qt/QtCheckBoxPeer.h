#pragma once

#include "platform/qt/QtControlPeer.h"

class QCheckBox;

namespace zalvek {

class CheckBox;

// A check box with its caption, at least as wide as the caption needs in the desktop's font. A
// click by the user is reported to the check box, which keeps the state; the box then shows the
// state it reads back.
class QtCheckBoxPeer : public QtControlPeer {
 public:
  QtCheckBoxPeer(CheckBox& checkBox, QtUpdateBatch& updates);

  void changed(Property what) override;

 private:
  void applyState();
  // Measures the caption with the other changes of this event: a new window's check box is
  // measured once the window is on its way to the screen, before its first paint; nothing lays
  // out from its width before (the tool bar places the controls after it when it is measured).
  void measureLater();
  void measure();

  CheckBox& checkBox_;
  QtUpdateBatch& updates_;
  QCheckBox* box_;
  bool measurePending_ = false;
};

}  // namespace zalvek
