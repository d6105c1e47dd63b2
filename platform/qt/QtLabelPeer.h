#pragma once

#include <string>

#include "platform/qt/QtControlPeer.h"

namespace zalvek {

class Label;
class QtLabelWidget;
class QtTextMeasures;

// A label: its text in its colour on the parent's background. With auto-size on, the width
// follows the text as this desktop's font measures it, and the label reports that width: from
// the moment the peer is made, so that whoever reads the label's width (a window's layout at its
// first showing) reads the width of its text in its font.
class QtLabelPeer : public QtControlPeer {
 public:
  QtLabelPeer(Label& label, QtUpdateBatch& updates, QtTextMeasures& measures);

  void changed(Property what) override;

 private:
  void applyBounds() override;
  void applyFont() override;
  void applyText();
  void applyColour();
  void measured(int width, int lineHeight);

  Label& label_;
  QtUpdateBatch& updates_;
  QtTextMeasures& measures_;
  QtLabelWidget* text_;
  std::string shownText_;  // the control's text as the widget shows it
  bool textPending_ = false;
  int lineHeight_ = 0;  // of the font, once measured
};

}  // namespace zalvek
