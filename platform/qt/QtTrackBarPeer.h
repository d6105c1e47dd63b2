#pragma once

#include "platform/qt/QtControlPeer.h"

class QSlider;

namespace zalvek {

class TrackBar;

// A horizontal slider without tick marks. Every change the user makes (each step of a drag,
// each key press, each click on the channel, the wheel) is reported to the track bar; changes
// the program makes are not.
class QtTrackBarPeer : public QtControlPeer {
 public:
  explicit QtTrackBarPeer(TrackBar& trackBar);

  void changed(Property what) override;

 private:
  void applyRange();
  void applySteps();
  void valueChanged(int value);

  TrackBar& trackBar_;
  QSlider* slider_;
  bool applying_ = false;
};

}  // namespace zalvek
