#pragma once

#include "platform/win32/Win32ControlPeer.h"
#include "toolkit/Colour.h"

namespace zalvek {

class ProgressBar;

// A progress bar that fills from the left with the position. Its colour is the colour of the
// part the position does not cover; the filled part and the frame keep the system's own look.
class Win32ProgressBarPeer : public Win32ControlPeer {
 public:
  Win32ProgressBarPeer(Win32Backend& backend, ProgressBar& bar);
  ~Win32ProgressBarPeer() override;

  void changed(Property what) override;
  void showPending() override;

  // The part of the client area that the position leaves empty, for a bar of that client size.
  static RECT emptyPart(RECT client, int min, int max, int position);

 private:
  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                       DWORD_PTR self);
  void paint();

  ProgressBar& bar_;
  int shownMin_ = 0;
  int shownMax_ = 0;
  int shownPosition_ = -1;
  Colour shownColour_ = 0;
  HBRUSH emptyBrush_ = nullptr;
};

}  // namespace zalvek
