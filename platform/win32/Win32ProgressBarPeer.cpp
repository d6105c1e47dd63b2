#include "platform/win32/Win32ProgressBarPeer.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Text.h"
#include "toolkit/ProgressBar.h"

namespace zalvek {

Win32ProgressBarPeer::Win32ProgressBarPeer(Win32Backend& backend, ProgressBar& bar)
    : Win32ControlPeer(backend, bar), bar_(bar) {
  // Smooth: the filled part ends exactly at the position, so the empty part starts there.
  HWND hwnd = createChild(PROGRESS_CLASSW, PBS_SMOOTH);
  SetWindowSubclass(hwnd, &Win32ProgressBarPeer::subclassProc, 1,
                    reinterpret_cast<DWORD_PTR>(this));
  attach(hwnd);
  showPending();
}

Win32ProgressBarPeer::~Win32ProgressBarPeer() {
  RemoveWindowSubclass(hwnd_, &Win32ProgressBarPeer::subclassProc, 1);
  if (emptyBrush_ != nullptr) DeleteObject(emptyBrush_);
}

void Win32ProgressBarPeer::changed(Property what) {
  switch (what) {
    case Property::Range:
    case Property::Position:
    case Property::BackgroundColour:
      showLater();
      break;
    default:
      Win32ControlPeer::changed(what);
      break;
  }
}

void Win32ProgressBarPeer::showPending() {
  if (bar_.min() != shownMin_ || bar_.max() != shownMax_) {
    shownMin_ = bar_.min();
    shownMax_ = bar_.max();
    SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(shownMin_),
                 static_cast<LPARAM>(shownMax_));
  }
  if (bar_.position() != shownPosition_) {
    shownPosition_ = bar_.position();
    SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(shownPosition_), 0);
  }
  if (emptyBrush_ == nullptr || bar_.colour() != shownColour_) {
    shownColour_ = bar_.colour();
    if (emptyBrush_ != nullptr) DeleteObject(emptyBrush_);
    emptyBrush_ = CreateSolidBrush(toColorRef(shownColour_));
    // The classic bar takes the colour itself; a themed one ignores it (see paint()).
    SendMessageW(hwnd_, PBM_SETBKCOLOR, 0, static_cast<LPARAM>(toColorRef(shownColour_)));
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
}

RECT Win32ProgressBarPeer::emptyPart(RECT client, int min, int max, int position) {
  // Inside the one-pixel frame; the filled part covers the share of the position, as the
  // control computes it (MulDiv over the inner width).
  RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return RECT{0, 0, 0, 0};
  const int span = max - min;
  const int width = inner.right - inner.left;
  const int filled = span <= 0 ? 0 : MulDiv(position - min, width, span);
  inner.left += std::clamp(filled, 0, width);
  return inner;
}

void Win32ProgressBarPeer::paint() {
  // Themed bars (comctl32 6 with visual styles) draw their own background and ignore
  // PBM_SETBKCOLOR. So the control draws itself into a bitmap first, then the empty part is
  // filled with the bar's colour and the whole goes to the screen in one piece.
  PAINTSTRUCT ps;
  HDC screen = BeginPaint(hwnd_, &ps);
  RECT client{};
  GetClientRect(hwnd_, &client);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  DefSubclassProc(hwnd_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  const int position = static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0));
  const RECT empty = emptyPart(client, bar_.min(), bar_.max(), position);
  if (empty.right > empty.left) FillRect(dc, &empty, emptyBrush_);
  BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK Win32ProgressBarPeer::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                                    UINT_PTR, DWORD_PTR self) {
  auto* peer = reinterpret_cast<Win32ProgressBarPeer*>(self);
  switch (msg) {
    case WM_PAINT:
      if (peer->emptyBrush_ != nullptr) {
        peer->paint();
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // paint() covers every pixel
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace zalvek
