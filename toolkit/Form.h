#pragma once

#include <string>

#include "toolkit/Control.h"
#include "toolkit/Event.h"
#include "toolkit/Icon.h"

namespace zalvek {

class PopupMenu;

enum class FormPosition { Designed, ScreenCenter };
enum class WindowState { Normal, Minimized, Maximized };

// A top-level window. Its bounds are the outer ones; the client area is what the frame leaves.
class Form : public Control {
 public:
  Form(Component* owner, std::string name);
  ~Form() override;

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);

  FrameExtents frame() const { return frame_; }
  int clientWidth() const { return width() - frame_.left - frame_.right; }
  int clientHeight() const { return height() - frame_.top - frame_.bottom; }
  void setClientHeight(int h) { setHeight(h + frame_.top + frame_.bottom); }
  void setClientWidth(int w) { setWidth(w + frame_.left + frame_.right); }

  bool stayOnTop() const { return stayOnTop_; }
  void setStayOnTop(bool v);

  FormPosition position() const { return position_; }
  void setPosition(FormPosition p) { position_ = p; }

  WindowState windowState() const { return windowState_; }
  void setWindowState(WindowState s);
  // The user or the window system changed the state (minimized from or restored through the
  // task bar): recorded, and no layout runs, since the window was shown all along.
  void windowStateChangedByPeer(WindowState s) { windowState_ = s; }

  // The menu that a right click on the window or on any of its controls opens at the pointer.
  PopupMenu* popupMenu() const { return popupMenu_; }
  void setPopupMenu(PopupMenu* menu) { popupMenu_ = menu; }
  // The user asked for the window's menu at a screen position.
  void contextMenuByPeer(Point at);

  // The window's icon (the big one of the window system and the task bar). Setting it copies
  // the picture of `source`; the peer shows it at once.
  const Icon& icon() const { return icon_; }
  void setIcon(const Icon& source);
  void setIconImages(const std::vector<Picture>& images);

  // Design values are for this many pixels per inch; scaleTo() converts them once.
  static constexpr int designDpi = 120;
  void scaleTo(int dpi);

  void setOnShow(NotifyEvent handler) { onShow_ = std::move(handler); }

  // Hidden to shown runs onShow first (a fault there goes to the error box and the window is
  // shown all the same), then centres the window at its first showing.
  void setVisible(bool visible) override;
  void show() { setVisible(true); }
  void hide() { setVisible(false); }

  // A close request from the window system; closing the main window ends the application.
  void close();

  // Reports from the peer.
  // The window system's frame, once the window is on screen (after the outer bounds that go
  // with it). A window centred at its first showing before its frame was known is centred again
  // if the frame differs from the one it was centred with; either way only the first report
  // can centre it, so a window the user has moved stays where it is.
  void frameChangedByPeer(FrameExtents frame);
  // Centred at its first showing, the window waits for the window system's first frame report.
  bool frameAwaited() const { return centreWhenFrameKnown_; }
  // The user moved or resized the window, or the window system did. Raises onBoundsChangedByUser
  // unless the window waits for its first frame report: that one is the window system placing
  // the window it was asked to centre, not the user's choice.
  void boundsChangedByUser(int left, int top, int width, int height);
  void setOnBoundsChangedByUser(NotifyEvent handler) {
    onBoundsChangedByUser_ = std::move(handler);
  }

 protected:
  std::unique_ptr<ControlPeer> makePeer(Backend& backend) override;
  int clientAreaWidth() const override { return clientWidth(); }
  int clientAreaHeight() const override { return clientHeight(); }

 private:
  void centreOnScreen();

  std::string caption_;
  FrameExtents frame_;
  bool stayOnTop_ = false;
  FormPosition position_ = FormPosition::Designed;
  WindowState windowState_ = WindowState::Normal;
  bool shownOnce_ = false;
  bool centreWhenFrameKnown_ = false;
  NotifyEvent onShow_;
  NotifyEvent onBoundsChangedByUser_;
  PopupMenu* popupMenu_ = nullptr;
  Icon icon_;
};

}  // namespace zalvek
