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
  explicit QtCheckBoxPeer(CheckBox& checkBox);

  void changed(Property what) override;

 private:
  void applyState();
  void measure();

  CheckBox& checkBox_;
  QCheckBox* box_;
};

}  // namespace zalvek
