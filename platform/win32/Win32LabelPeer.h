#pragma once

#include <string>

#include "platform/win32/Win32ControlPeer.h"

namespace zalvek {

class Label;

// A label: a static text control drawn in its text colour on its parent's background (it paints
// no background of its own). With auto-size on, the width follows the text as the label's font
// measures it, and the label reports that width; the window is as wide as the label, so that
// what lines up with the label's width (the bars under their header) lines up with its text.
class Win32LabelPeer : public Win32ControlPeer {
 public:
  Win32LabelPeer(Win32Backend& backend, Label& label);

  void changed(Property what) override;
  void showPending() override;
  bool reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void applyBounds() override;
  void applyFont() override;
  void applyText();
  void repaintBackground();
  void measure();

  Label& label_;
  std::wstring shown_;
  int lineHeight_ = 0;
  int overhang_ = 0;  // of the font's simulated styles (a raster font made italic)
};

}  // namespace zalvek
