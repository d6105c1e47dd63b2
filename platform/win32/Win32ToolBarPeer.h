#pragma once

#include "platform/win32/Win32ControlPeer.h"

namespace zalvek {

class ToolBar;

// The strip along the bottom of the window that holds the alert switch and the threshold: a
// common tool bar without buttons, with its divider line along the top edge, holding the
// controls' windows. The tool bar places them itself (ToolBar), so the native one neither sizes
// nor aligns itself.
class Win32ToolBarPeer : public Win32ControlPeer {
 public:
  Win32ToolBarPeer(Win32Backend& backend, ToolBar& toolBar);
  ~Win32ToolBarPeer() override;

 private:
  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                       DWORD_PTR self);
};

}  // namespace zalvek
