/*
 * Keeps a native track bar and the toolkit's TrackBar in step in both directions. Changes in the
 * toolkit's object arrive through changed() and are written to the window; the user's moves arrive
 * as reflected WM_HSCROLL messages and go to userMoved().
 */
#include "platform/win32/Win32TrackBarPeer.h"

#include <commctrl.h>

#include "toolkit/TrackBar.h"

namespace zalvek {

Win32TrackBarPeer::Win32TrackBarPeer(Win32Backend& backend, TrackBar& trackBar)
    : Win32ControlPeer(backend, trackBar), trackBar_(trackBar) {
  HWND hwnd = createChild(TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS);
  attach(hwnd);
  SendMessageW(hwnd_, TBM_SETTICFREQ, 1, 0);
  applyRange();
  applySteps();
}

void Win32TrackBarPeer::changed(Property what) {
  switch (what) {
    case Property::Range:
    case Property::Position:
      applyRange();
      break;
    case Property::Steps:
      applySteps();
      break;
    default:
      Win32ControlPeer::changed(what);
      break;
  }
}

bool Win32TrackBarPeer::reflected(UINT msg, WPARAM, LPARAM, LRESULT& result) {
  // The message carries a position only for the thumb codes, not for keys or channel clicks, so
  // the position is read from the window in each case.
  if (msg != WM_HSCROLL) return false;
  // Setting the position from the program sends no WM_HSCROLL: this is the user.
  const int position = static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0));
  trackBar_.userMoved(position);
  result = 0;
  return true;
}

// The range goes first because the control clamps a position to the range it has: 50 set under a
// maximum of 10 would end at 10. Only the last message asks for a redraw, so the steps between
// aren't painted.
void Win32TrackBarPeer::applyRange() {
  SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, trackBar_.min());
  SendMessageW(hwnd_, TBM_SETRANGEMAX, FALSE, trackBar_.max());
  SendMessageW(hwnd_, TBM_SETPOS, TRUE, trackBar_.position());
}

void Win32TrackBarPeer::applySteps() {
  SendMessageW(hwnd_, TBM_SETLINESIZE, 0, trackBar_.lineSize());
  SendMessageW(hwnd_, TBM_SETPAGESIZE, 0, trackBar_.pageSize());
}

}  // namespace zalvek
