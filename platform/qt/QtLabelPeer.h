#pragma once

#include <string>

#include "platform/qt/QtControlPeer.h"

namespace zalvek {

class Label;
class QtLabelWidget;

// A label: its text in its colour on the parent's background. With auto-size on, the width
// follows the text as this desktop's font measures it, and the label reports that width.
class QtLabelPeer : public QtControlPeer {
 public:
  QtLabelPeer(Label& label, QtUpdateBatch& updates);

  void changed(Property what) override;

 private:
  void applyBounds() override;
  void applyFont() override;
  void applyText();
  void applyColour();
  void measure();

  Label& label_;
  QtUpdateBatch& updates_;
  QtLabelWidget* text_;
  std::string shownText_;  // the control's text as the widget shows it
  bool textPending_ = false;
  bool measurePending_ = false;
  bool measured_ = false;
};

}  // namespace zalvek
