/*
 * Ties a control to its native window in both directions: the peer keeps the handle, and a window
 * property keeps the peer's pointer, so a message that carries only a handle can find its peer. A
 * derived constructor makes the window with createChild and hands it to attach, which applies the
 * control's current state. After that, changed reads the named property from the control again and
 * applies it.
 */
#include "platform/win32/Win32ControlPeer.h"

#include <algorithm>

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Text.h"

namespace zalvek {
namespace {

const wchar_t* const kPeerProperty = L"Zalvek.Peer";

}  // namespace

Win32ControlPeer::~Win32ControlPeer() {
  // The batch may still hold this peer from showLater, and must not call showPending on a
  // destroyed object.
  backend_.updates().forget(*this);
  // Children's peers are gone by now (the control destroys them first).
  if (hwnd_ != nullptr) {
    // Tooltip and annotation are filed under the handle, so both go while the window still exists.
    backend_.tooltips().remove(hwnd_);
    backend_.annotations().remove(hwnd_);
    RemovePropW(hwnd_, kPeerProperty);
    DestroyWindow(hwnd_);
  }
}

HWND Win32ControlPeer::containerFor(const Control&) {
  return hwnd_;
}

Win32ControlPeer* Win32ControlPeer::of(const Control* control) {
  // Gives null for a missing peer as well as for one of another class.
  return control == nullptr ? nullptr : dynamic_cast<Win32ControlPeer*>(control->peer());
}

Win32ControlPeer* Win32ControlPeer::fromHandle(HWND hwnd) {
  return hwnd == nullptr ? nullptr : static_cast<Win32ControlPeer*>(GetPropW(hwnd, kPeerProperty));
}

bool Win32ControlPeer::reflected(UINT, WPARAM, LPARAM, LRESULT&) {
  return false;
}

bool Win32ControlPeer::reflectToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  HWND child = nullptr;
  switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // These messages carry the control's handle in lParam. It is null for a menu command or a
      // window's own scroll bar; fromHandle then gives null and the message counts as not taken.
      child = reinterpret_cast<HWND>(lp);
      break;
    default:
      return false;
  }
  Win32ControlPeer* peer = fromHandle(child);
  return peer != nullptr && peer->reflected(msg, wp, lp, result);
}

HWND Win32ControlPeer::createChild(const wchar_t* className, DWORD style, DWORD exStyle) {
  Win32ControlPeer* parent = of(control_.parent());
  HWND container = parent != nullptr ? parent->containerFor(control_) : nullptr;
  if (control_.visible()) style |= WS_VISIBLE;
  return CreateWindowExW(exStyle, className, L"", WS_CHILD | style, control_.left(), control_.top(),
                         std::max(0, control_.width()), std::max(0, control_.height()), container,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

void Win32ControlPeer::attach(HWND hwnd) {
  hwnd_ = hwnd;
  // The pointer is stored as a Win32ControlPeer, the type fromHandle casts it back to.
  SetPropW(hwnd_, kPeerProperty, this);
  applyFont();
  if (!control_.hint().empty()) applyHint();
  if (!control_.accessibleDescription().empty()) applyAccessibleDescription();
  // A control without a parent gets neither bounds nor a focus order here.
  if (control_.parent() != nullptr) {
    applyBounds();
    orderFocusAmongSiblings();
  }
}

void Win32ControlPeer::orderFocusAmongSiblings() {
  // The keyboard focus moves among sibling windows in their z-order; put the siblings made so far
  // in the controls' tab order (creation order among equals). The last sibling to get its window
  // leaves the whole chain in place.
  HWND after = HWND_TOP;
  for (const Control* c : control_.parent()->controlsInTabOrder()) {
    const Win32ControlPeer* peer = of(c);
    // Siblings without a window yet are skipped. With A, B, C in tab order and B not made, C goes
    // right behind A; when B attaches, the walk gives A, B, C.
    if (peer == nullptr || peer->hwnd_ == nullptr) continue;
    SetWindowPos(peer->hwnd_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = peer->hwnd_;
  }
}

void Win32ControlPeer::changed(Property what) {
  switch (what) {
    case Property::Bounds:
      applyBounds();
      break;
    case Property::Visible:
      applyVisible();
      break;
    case Property::Font:
      applyFont();
      break;
    case Property::Hint:
      applyHint();
      break;
    case Property::AccessibleDescription:
      applyAccessibleDescription();
      break;
    default:
      break;
  }
}

void Win32ControlPeer::applyBounds() {
  // Negative sizes are clamped, so a width of -5 becomes 0.
  SetWindowPos(hwnd_, nullptr, control_.left(), control_.top(), std::max(0, control_.width()),
               std::max(0, control_.height()), SWP_NOZORDER | SWP_NOACTIVATE);
  // Told after the move, so a parent that asks for rectInParent gets the new place.
  if (Win32ControlPeer* parent = of(control_.parent())) parent->childGeometryChanged();
}

void Win32ControlPeer::applyVisible() {
  // SW_SHOWNA shows the window without activating it.
  ShowWindow(hwnd_, control_.visible() ? SW_SHOWNA : SW_HIDE);
  if (Win32ControlPeer* parent = of(control_.parent())) parent->childGeometryChanged();
}

void Win32ControlPeer::applyFont() {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.fonts().get(control_.font())),
               TRUE);
}

void Win32ControlPeer::applyHint() {
  backend_.tooltips().set(hwnd_, toWide(control_.hint()));
}

void Win32ControlPeer::applyAccessibleDescription() {
  backend_.annotations().set(hwnd_, toWide(control_.accessibleDescription()));
}

void Win32ControlPeer::showLater() {
  backend_.updates().add(*this);
}

RECT Win32ControlPeer::rectInParent() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // Converts the rectangle as two corner points. With the parent's client area starting at screen
  // (100, 200), left 110 and top 220 become 10 and 20.
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace zalvek
