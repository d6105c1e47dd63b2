#include "platform/win32/Win32FormPeer.h"

#include <algorithm>

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Text.h"
#include "toolkit/Form.h"

namespace zalvek {
namespace {

const auto kFaceBrush = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
// Containers pass Tab and the arrow keys on to the controls inside them (IsDialogMessage).
constexpr DWORD kContainerExStyle = WS_EX_CONTROLPARENT;
constexpr int kLineStep = 16;  // one row

bool isWithin(HWND parent, HWND hwnd) {
  return hwnd != nullptr && IsChild(parent, hwnd);
}

}  // namespace

Win32FormPeer::Win32FormPeer(Win32Backend& backend, Form& form)
    : Win32ControlPeer(backend, form), form_(form) {
  DWORD exStyle = kContainerExStyle;
  if (form_.stayOnTop()) exStyle |= WS_EX_TOPMOST;
  HWND hwnd =
      Win32Window::create({L"ZalvekForm", kFaceBrush}, *this, exStyle, Win32Backend::formStyle,
                          toWide(form_.caption()).c_str(), form_.left(), form_.top(), form_.width(),
                          form_.height(), nullptr);
  viewport_ = Win32Window::create({L"ZalvekViewport", kFaceBrush}, *this, kContainerExStyle,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", 0, 0, 0, 0, hwnd);
  // The page does not clip its children: a label's background is the page's, repainted under it
  // when its text changes.
  page_ = Win32Window::create({L"ZalvekPage", kFaceBrush}, *this, kContainerExStyle,
                              WS_CHILD | WS_VISIBLE, L"", 0, 0, 0, 0, viewport_);
  attach(hwnd);
  layoutViewport();
  if (!form_.icon().empty()) applyIcon();
}

Win32FormPeer::~Win32FormPeer() = default;

HWND Win32FormPeer::containerFor(const Control& child) {
  return child.align() == Control::Align::Bottom ? hwnd_ : page_;
}

void Win32FormPeer::childGeometryChanged() {
  showLater();
}

void Win32FormPeer::showPending() {
  layoutViewport();
  fitPage();
}

void Win32FormPeer::changed(Property what) {
  switch (what) {
    case Property::Caption:
      SetWindowTextW(hwnd_, toWide(form_.caption()).c_str());
      break;
    case Property::StayOnTop:
      applyStayOnTop();
      break;
    case Property::WindowState:
      if (form_.visible()) applyVisible();
      break;
    case Property::Icon:
      applyIcon();
      break;
    default:
      Win32ControlPeer::changed(what);
      break;
  }
}

void Win32FormPeer::applyBounds() {
  // The form's bounds are the outer ones, as SetWindowPos takes them for a top-level window.
  applying_ = true;
  SetWindowPos(hwnd_, nullptr, form_.left(), form_.top(), std::max(1, form_.width()),
               std::max(1, form_.height()), SWP_NOZORDER | SWP_NOACTIVATE);
  applying_ = false;
  layoutViewport();
}

void Win32FormPeer::applyVisible() {
  if (!form_.visible()) {
    ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  fitPage();
  layoutViewport();
  int command = SW_SHOWNORMAL;
  if (form_.windowState() == WindowState::Maximized) command = SW_SHOWMAXIMIZED;
  if (form_.windowState() == WindowState::Minimized) command = SW_SHOWMINNOACTIVE;
  ShowWindow(hwnd_, command);
  // The frame is the one the window was made with (Win32Backend::frameExtents): the form need
  // not wait for another, and a move from now on is the user's.
  form_.frameChangedByPeer(form_.frame());
  backend_.mainWindowShown();
}

void Win32FormPeer::applyStayOnTop() {
  SetWindowPos(hwnd_, form_.stayOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32FormPeer::applyIcon() {
  // The big icon is what the task bar and Alt+Tab show, the small one the caption's (none here:
  // the window has no system menu). Each gets the form's image nearest its size; no icon gives
  // the window its class's icon back, the program's MAINICON.
  const IconHandle handle = form_.icon().handle();
  const Win32Icons& icons = backend_.icons();
  HICON bigIcon = icons.icon(handle, GetSystemMetrics(SM_CXICON));
  HICON smallIcon = icons.icon(handle, GetSystemMetrics(SM_CXSMICON));
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

void Win32FormPeer::layoutViewport() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  int bottom = client.bottom;
  for (const Control* c : form_.controls()) {
    if (c->align() == Control::Align::Bottom && c->visible()) bottom = std::min(bottom, c->top());
  }
  RECT now{};
  GetWindowRect(viewport_, &now);
  if (now.right - now.left == client.right && now.bottom - now.top == std::max(0, bottom)) return;
  SetWindowPos(viewport_, nullptr, 0, 0, client.right, std::max(0, bottom),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::fitPage() {
  SIZE used{1, 1};
  for (const Control* c : form_.controls()) {
    if (c->align() == Control::Align::Bottom || !c->visible()) continue;
    RECT r{};
    if (Win32ControlPeer* peer = of(c)) {
      r = peer->rectInParent();  // a label may be taller than its control (its font's line)
    } else {
      r = {c->left(), c->top(), c->left() + c->width(), c->top() + c->height()};
    }
    used.cx = std::max<LONG>(used.cx, r.right);
    used.cy = std::max<LONG>(used.cy, r.bottom);
  }
  if (used.cx == pageSize_.cx && used.cy == pageSize_.cy) return;
  pageSize_ = used;
  SetWindowPos(page_, nullptr, 0, 0, used.cx, used.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  updateScrollBars();
}

void Win32FormPeer::updateScrollBars() {
  // Showing or hiding one bar narrows or widens the room for the other; a few rounds settle it.
  if (updatingScrollBars_) return;
  updatingScrollBars_ = true;
  for (int round = 0; round < 3; ++round) {
    RECT room{};
    GetClientRect(viewport_, &room);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = pageSize_.cx - 1;
    si.nPage = static_cast<UINT>(std::max<LONG>(0, room.right));
    SetScrollInfo(viewport_, SB_HORZ, &si, TRUE);
    si.nMax = pageSize_.cy - 1;
    si.nPage = static_cast<UINT>(std::max<LONG>(0, room.bottom));
    SetScrollInfo(viewport_, SB_VERT, &si, TRUE);
    RECT after{};
    GetClientRect(viewport_, &after);
    if (EqualRect(&room, &after)) break;
  }
  updatingScrollBars_ = false;
  movePage();
}

void Win32FormPeer::scroll(int bar, int code) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(viewport_, bar, &si);
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP:
      pos -= kLineStep;
      break;
    case SB_LINEDOWN:
      pos += kLineStep;
      break;
    case SB_PAGEUP:
      pos -= static_cast<int>(si.nPage);
      break;
    case SB_PAGEDOWN:
      pos += static_cast<int>(si.nPage);
      break;
    case SB_THUMBTRACK:  // the page follows the thumb while it is dragged
    case SB_THUMBPOSITION:
      pos = si.nTrackPos;
      break;
    case SB_TOP:
      pos = si.nMin;
      break;
    case SB_BOTTOM:
      pos = si.nMax;
      break;
    default:
      return;
  }
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(viewport_, bar, &si, TRUE);
  movePage();
}

void Win32FormPeer::movePage() {
  // SetScrollInfo holds the position within the range; read back what it kept.
  const POINT next{GetScrollPos(viewport_, SB_HORZ), GetScrollPos(viewport_, SB_VERT)};
  if (next.x == scroll_.x && next.y == scroll_.y) return;
  scroll_ = next;
  SetWindowPos(page_, nullptr, -scroll_.x, -scroll_.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::reportUserBounds() {
  if (applying_ || !IsWindowVisible(hwnd_) || IsIconic(hwnd_)) return;
  RECT r{};
  GetWindowRect(hwnd_, &r);
  if (r.left == form_.left() && r.top == form_.top() && r.right - r.left == form_.width() &&
      r.bottom - r.top == form_.height()) {
    return;
  }
  form_.boundsChangedByUser(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

LRESULT Win32FormPeer::handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if ((hwnd == hwnd_ || hwnd == page_) && reflectToChild(msg, wp, lp, result)) return result;
  if (hwnd == hwnd_) return formMessage(msg, wp, lp);
  if (hwnd == viewport_) return viewportMessage(msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32FormPeer::formMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      // The form decides: closing the main form ends the program through its own shutdown.
      form_.close();
      return 0;
    case WM_WINDOWPOSCHANGED:
      reportUserBounds();
      break;  // DefWindowProc sends WM_SIZE and WM_MOVE
    case WM_SIZE:
      // Minimized or restored through the task bar: recorded, nothing more (no layout runs).
      if (IsWindowVisible(hwnd_)) {
        form_.windowStateChangedByPeer(wp == SIZE_MINIMIZED   ? WindowState::Minimized
                                       : wp == SIZE_MAXIMIZED ? WindowState::Maximized
                                                              : WindowState::Normal);
      }
      layoutViewport();
      return 0;
    case WM_CONTEXTMENU: {
      // A right click on the window or any of its controls (DefWindowProc passes it up from a
      // child), or the menu key: then at the client area's corner.
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (lp == -1) {
        at = {0, 0};
        ClientToScreen(hwnd_, &at);
      }
      form_.contextMenuByPeer({at.x, at.y});
      return 0;
    }
    case WM_ACTIVATE:
      // The keyboard focus comes back to the control that had it, else to the first one.
      if (LOWORD(wp) == WA_INACTIVE) {
        if (isWithin(hwnd_, GetFocus())) lastFocus_ = GetFocus();
      } else if (!isWithin(hwnd_, GetFocus())) {
        HWND next =
            isWithin(hwnd_, lastFocus_) ? lastFocus_ : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
        if (next != nullptr) SetFocus(next);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT Win32FormPeer::viewportMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      updateScrollBars();
      return 0;
    case WM_HSCROLL:
      scroll(SB_HORZ, LOWORD(wp));
      return 0;
    case WM_VSCROLL:
      scroll(SB_VERT, LOWORD(wp));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(viewport_, msg, wp, lp);
}

}  // namespace zalvek
