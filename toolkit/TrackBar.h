#pragma once

#include "toolkit/Control.h"
#include "toolkit/Event.h"

namespace zalvek {

// A slider over a whole-number range. The program reads its position; the user changes it
// through the peer, and every such change raises onChange.
class TrackBar : public Control {
 public:
  using Control::Control;

  int min() const { return min_; }
  int max() const { return max_; }
  void setRange(int min, int max);

  int position() const { return position_; }
  // Setting the position from the program does not raise onChange.
  void setPosition(int v);

  int lineSize() const { return lineSize_; }
  int pageSize() const { return pageSize_; }
  void setSteps(int lineSize, int pageSize);

  void setOnChange(NotifyEvent handler) { onChange_ = std::move(handler); }

  // A position change made by the user, reported by the peer or a test.
  void userMoved(int position);

 protected:
  std::unique_ptr<ControlPeer> makePeer(Backend& backend) override;

 private:
  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
  int lineSize_ = 1;
  int pageSize_ = 2;
  NotifyEvent onChange_;
};

}  // namespace zalvek
