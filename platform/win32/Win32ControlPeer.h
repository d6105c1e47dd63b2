#pragma once

#include <windows.h>

#include "toolkit/Application.h"
#include "toolkit/Control.h"
#include "toolkit/ControlPeer.h"

namespace zalvek {

class Win32Backend;

// What every window peer shares: a native window inside its parent control's container, placed
// at the control's bounds, with the control's font and visibility, its hint as a tooltip and its
// accessible description (Win32Tooltips, Win32Annotations). The control keeps the state; the
// peer reads it when told that something changed.
class Win32ControlPeer : public ControlPeer {
 public:
  Win32ControlPeer(Win32Backend& backend, Control& control)
      : backend_(backend), control_(control) {}
  ~Win32ControlPeer() override;
  Win32ControlPeer(const Win32ControlPeer&) = delete;
  Win32ControlPeer& operator=(const Win32ControlPeer&) = delete;

  HWND handle() const { return hwnd_; }
  const Control& control() const { return control_; }

  // The window that a child control's window goes into.
  virtual HWND containerFor(const Control& child);
  // A child's window was moved, resized, shown or hidden.
  virtual void childGeometryChanged() {}

  void changed(Property what) override;

  // Runs the changes held back by showLater().
  virtual void showPending() {}

  // A standard control tells its parent about itself (WM_COMMAND, WM_HSCROLL, WM_CTLCOLOR*);
  // a container hands such a message back to the child's peer, so that each control handles its
  // own notifications. True when the peer took the message.
  virtual bool reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  static bool reflectToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  static Win32ControlPeer* of(const Control* control);
  static Win32ControlPeer* fromHandle(HWND hwnd);

  // The window's rectangle in its parent's client coordinates.
  RECT rectInParent() const;

 protected:
  // Makes the control's window as a child of its parent's container; the derived constructor
  // then calls attach().
  HWND createChild(const wchar_t* className, DWORD style, DWORD exStyle = 0);
  // Takes the window and shows the control's common state on it.
  void attach(HWND hwnd);

  virtual void applyBounds();
  virtual void applyVisible();
  virtual void applyFont();
  void applyHint();
  void applyAccessibleDescription();

  // Runs showPending() once the message being handled is over, however often it is asked for
  // until then, with the other controls' changes of that message (Win32UpdateBatch).
  void showLater();

  Win32Backend& backend_;
  Control& control_;
  HWND hwnd_ = nullptr;

 private:
  void orderFocusAmongSiblings();
};

}  // namespace zalvek
