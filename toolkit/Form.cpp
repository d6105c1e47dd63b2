/*
 * Keeps a top-level window's state and its dealings with its peer and the application. Setters
 * record a value and name the Property that changed, while reports from the peer come back through
 * the ...ByPeer and ...ByUser methods. The first showing and the first frame report share
 * centreWhenFrameKnown_, which lets a window centred with an estimated frame be centred once more
 * with the real one.
 */
#include "toolkit/Form.h"

#include <algorithm>
#include <utility>

#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/PopupMenu.h"

namespace zalvek {
namespace {

int scaled(int v, int num, int den) {
  // Rounded to nearest, halves away from zero, like the platform's MulDiv.
  const long long p = static_cast<long long>(v) * num;
  // Division truncates toward zero, so half the divisor is added with the sign of the product: 5
  // scaled by 180/120 is 7.5 and gives 8, and -5 gives -8.
  return static_cast<int>(p >= 0 ? (p + den / 2) / den : (p - den / 2) / den);
}

// Scales fonts and bounds down the whole tree; the form's own bounds are left out because scaleTo
// sets them from the client size.
void scaleControl(Control& c, int num, int den, bool isForm) {
  if (!isForm) {
    c.setBounds(scaled(c.left(), num, den), scaled(c.top(), num, den),
                scaled(c.width(), num, den), scaled(c.height(), num, den));
  }
  Font f = c.font();
  f.pixelHeight = scaled(f.pixelHeight, num, den);
  c.setFont(f);
  for (Control* child : c.controls()) scaleControl(*child, num, den, false);
}

}  // namespace

Form::Form(Component* owner, std::string name)
    : Control(owner, std::move(name)), icon_(backend()) {
  Control::setVisible(false);
  if (Backend* b = backend()) frame_ = b->frameExtents();
  if (Application* app = application()) app->formCreated(*this);
}

Form::~Form() {
  if (Application* app = application()) app->formDestroyed(*this);
}

void Form::setCaption(std::string caption) {
  assign(caption_, std::move(caption), Property::Caption);
}

void Form::setStayOnTop(bool v) { assign(stayOnTop_, v, Property::StayOnTop); }

void Form::setIcon(const Icon& source) { setIconImages(source.images()); }

void Form::setIconImages(const std::vector<Picture>& images) {
  if (images == icon_.images()) return;
  icon_.setImages(images);
  notify(Property::Icon);
}

void Form::setWindowState(WindowState s) { assign(windowState_, s, Property::WindowState); }

void Form::scaleTo(int dpi) {
  if (dpi == designDpi || dpi <= 0) return;
  // The outer size keeps its frame; only the client area grows with the resolution.
  const int cw = scaled(clientWidth(), dpi, designDpi);
  // Both client sizes are taken before anything is scaled. With 4 pixels of frame on each side, an
  // outer width of 408 at 96 dpi becomes 320 + 8 = 328.
  const int ch = scaled(clientHeight(), dpi, designDpi);
  scaleControl(*this, dpi, designDpi, true);
  setClientWidth(cw);
  setClientHeight(ch);
}

void Form::setVisible(bool visible) {
  if (visible == this->visible()) return;
  if (visible) {
    handleNeeded();
    raiseEvent(*this, onShow_);
    if (!shownOnce_ && position_ == FormPosition::ScreenCenter) {
      centreOnScreen();
      centreWhenFrameKnown_ = true;
    }
    shownOnce_ = true;
  }
  Control::setVisible(visible);
}

void Form::frameChangedByPeer(FrameExtents frame) {
  const bool centre = std::exchange(centreWhenFrameKnown_, false);
  if (frame == frame_) return;
  frame_ = frame;
  realign();
  if (centre) centreOnScreen();
}

void Form::boundsChangedByUser(int left, int top, int width, int height) {
  boundsChangedByPeer(left, top, width, height);
  if (!centreWhenFrameKnown_) raiseEvent(*this, onBoundsChangedByUser_);
}

void Form::contextMenuByPeer(Point at) {
  if (popupMenu_ != nullptr) popupMenu_->popup(at.x, at.y);
}

void Form::centreOnScreen() {
  Backend* b = backend();
  if (b == nullptr) return;
  const Size screen = b->screenSize();
  // A window larger than the screen starts at 0: 800 - 1000 would give -100 and hide its left
  // edge.
  setBounds(std::max(0, (screen.width - width()) / 2), std::max(0, (screen.height - height()) / 2),
            width(), height());
}

void Form::close() {
  hide();
  if (Application* app = application(); app != nullptr && app->mainForm() == this) app->terminate();
}

std::unique_ptr<ControlPeer> Form::makePeer(Backend& backend) {
  return backend.createPeer(*this);
}

}  // namespace zalvek
