#pragma once

#include "platform/win32/Win32ControlPeer.h"
#include "platform/win32/Win32Window.h"

namespace zalvek {

class Form;

// A top-level window: title bar and sizeable frame, no system menu and no buttons, optionally
// above other windows. Controls aligned to the bottom (the tool bar) sit directly in the window;
// the others sit on a page inside a viewport above them, which scrolls the page when the window
// is made smaller than its content (the page follows the thumb while it is dragged). Moves and
// resizes by the user and close requests are reported to the form.
class Win32FormPeer : public Win32ControlPeer, private Win32Window {
 public:
  Win32FormPeer(Win32Backend& backend, Form& form);
  ~Win32FormPeer() override;

  HWND containerFor(const Control& child) override;
  void childGeometryChanged() override;
  void changed(Property what) override;
  void showPending() override;

  // The page's offset in the viewport: what the user scrolled.
  POINT scrollPosition() const { return scroll_; }

 private:
  LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
  LRESULT formMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT viewportMessage(UINT msg, WPARAM wp, LPARAM lp);

  void applyBounds() override;
  void applyVisible() override;
  void applyStayOnTop();
  void applyIcon();
  void layoutViewport();
  void fitPage();
  void updateScrollBars();
  void scroll(int bar, int code);
  void movePage();
  void reportUserBounds();

  Form& form_;
  HWND viewport_ = nullptr;
  HWND page_ = nullptr;
  SIZE pageSize_{};
  POINT scroll_{};
  HWND lastFocus_ = nullptr;
  bool applying_ = false;  // the window moves because the form told it to
  bool updatingScrollBars_ = false;
};

}  // namespace zalvek
