#pragma once

#include "platform/win32/Win32ControlPeer.h"

namespace zalvek {

class TrackBar;

// A horizontal track bar without tick marks. Every change the user makes (each step of a drag,
// each key, each click on the channel, the end of each) is reported to the track bar.
class Win32TrackBarPeer : public Win32ControlPeer {
 public:
  Win32TrackBarPeer(Win32Backend& backend, TrackBar& trackBar);

  void changed(Property what) override;
  bool reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void applyRange();
  void applySteps();

  TrackBar& trackBar_;
};

}  // namespace zalvek
