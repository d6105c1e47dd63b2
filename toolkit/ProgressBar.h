#pragma once

#include "toolkit/Colour.h"
#include "toolkit/Control.h"

namespace zalvek {

// A bar that fills from the left. Its position is held inside [min, max]; its colour is the
// colour of the part the position does not cover.
class ProgressBar : public Control {
 public:
  using Control::Control;

  int min() const { return min_; }
  int max() const { return max_; }
  void setMin(int v) { setRange(v, max_); }
  void setMax(int v) { setRange(min_, v); }
  void setRange(int min, int max);

  int position() const { return position_; }
  void setPosition(int v);

  Colour colour() const { return colour_; }
  void setColour(Colour c);

 protected:
  std::unique_ptr<ControlPeer> makePeer(Backend& backend) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  Colour colour_ = colours::black;
};

}  // namespace zalvek
