#pragma once

#include "platform/win32/Win32ControlPeer.h"

namespace zalvek {

class CheckBox;

// A check box button. A click toggles the check box's state, which the peer then shows; the
// width the caption needs is reported so that the caption is not cut.
class Win32CheckBoxPeer : public Win32ControlPeer {
 public:
  Win32CheckBoxPeer(Win32Backend& backend, CheckBox& checkBox);

  void changed(Property what) override;
  bool reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void applyState();
  void measure();

  CheckBox& checkBox_;
};

}  // namespace zalvek
