/*
 * Makes the native tool bar window and passes its child controls' notifications back to their
 * peers. The constructor creates the window, subclasses it and then attaches it; a message that
 * reflectToChild() doesn't take goes on to the tool bar's own procedure.
 */
#include "platform/win32/Win32ToolBarPeer.h"

#include <commctrl.h>

#include "toolkit/ToolBar.h"

namespace zalvek {

Win32ToolBarPeer::Win32ToolBarPeer(Win32Backend& backend, ToolBar& toolBar)
    : Win32ControlPeer(backend, toolBar) {
  // WS_EX_CONTROLPARENT lets the Tab key reach the controls inside the bar.
  HWND hwnd = createChild(TOOLBARCLASSNAMEW, TBSTYLE_FLAT | CCS_NOPARENTALIGN | CCS_NORESIZE,
                          WS_EX_CONTROLPARENT);
  SendMessageW(hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Its controls' notifications come to the tool bar, their parent; each goes back to its peer.
  SetWindowSubclass(hwnd, &Win32ToolBarPeer::subclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
  attach(hwnd);
}

Win32ToolBarPeer::~Win32ToolBarPeer() {
  // The procedure and the id 1 must be the pair given to SetWindowSubclass, or the subclass stays
  // in place.
  RemoveWindowSubclass(hwnd_, &Win32ToolBarPeer::subclassProc, 1);
}

LRESULT CALLBACK Win32ToolBarPeer::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                                DWORD_PTR) {
  LRESULT result = 0;
  if (reflectToChild(msg, wp, lp, result)) return result;
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace zalvek
