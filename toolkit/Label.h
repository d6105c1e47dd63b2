#pragma once

#include <string>

#include "toolkit/Colour.h"
#include "toolkit/Control.h"

namespace zalvek {

// A line of text. With autoSize on (the default) its width follows the text, which the peer
// measures.
class Label : public Control {
 public:
  using Control::Control;

  const std::string& text() const { return text_; }
  void setText(std::string text);

  Colour textColour() const { return textColour_; }
  void setTextColour(Colour c);

  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool v) { autoSize_ = v; }

  // The width the peer measured for the current text.
  void textWidthMeasured(int width) { boundsChangedByPeer(left(), top(), width, height()); }

 protected:
  std::unique_ptr<ControlPeer> makePeer(Backend& backend) override;

 private:
  std::string text_;
  Colour textColour_ = colours::windowText;
  bool autoSize_ = true;
};

}  // namespace zalvek
