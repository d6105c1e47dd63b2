#include "platform/win32/Win32LabelPeer.h"

#include <algorithm>

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Text.h"
#include "toolkit/Label.h"

namespace zalvek {

Win32LabelPeer::Win32LabelPeer(Win32Backend& backend, Label& label)
    : Win32ControlPeer(backend, label), label_(label) {
  // SS_NOPREFIX: an "&" in a text is shown, not taken for an access key. SS_NOTIFY: the label
  // takes the mouse (a static text lets it through to its parent otherwise), so that its
  // tooltip sees the pointer; a right click still brings the window's menu (WM_CONTEXTMENU goes
  // up to the form).
  HWND hwnd = createChild(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_NOTIFY);
  shown_ = toWide(label_.text());
  SetWindowTextW(hwnd, shown_.c_str());
  attach(hwnd);  // measures the text with the label's font
}

void Win32LabelPeer::changed(Property what) {
  switch (what) {
    case Property::Text:
    case Property::TextColour:
      showLater();
      break;
    default:
      Win32ControlPeer::changed(what);
      break;
  }
}

void Win32LabelPeer::showPending() {
  applyText();
  repaintBackground();
}

bool Win32LabelPeer::reflected(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg != WM_CTLCOLORSTATIC) return false;
  const auto dc = reinterpret_cast<HDC>(wp);
  SetTextColor(dc, toColorRef(label_.textColour()));
  SetBkMode(dc, TRANSPARENT);
  result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  return true;
}

void Win32LabelPeer::applyText() {
  std::wstring text = toWide(label_.text());
  if (text == shown_) return;
  shown_ = std::move(text);
  repaintBackground();  // where the old text was
  SetWindowTextW(hwnd_, shown_.c_str());
  measure();
}

void Win32LabelPeer::repaintBackground() {
  // The label paints no background, so the parent paints it again under the label, then the
  // label its text over it.
  const RECT r = rectInParent();
  RedrawWindow(GetParent(hwnd_), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32LabelPeer::applyBounds() {
  // A line of the font may be taller than the design's label: the text is not cut.
  const RECT before = rectInParent();
  SetWindowPos(hwnd_, nullptr, label_.left(), label_.top(), std::max(0, label_.width()),
               std::max(label_.height(), lineHeight_), SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(GetParent(hwnd_), &before, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  if (Win32ControlPeer* parent = of(label_.parent())) parent->childGeometryChanged();
}

void Win32LabelPeer::applyFont() {
  Win32ControlPeer::applyFont();
  HDC dc = GetDC(hwnd_);
  const HGDIOBJ old = SelectObject(dc, backend_.fonts().get(label_.font()));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  lineHeight_ = tm.tmHeight;
  overhang_ = tm.tmOverhang;
  measure();
}

void Win32LabelPeer::measure() {
  if (hwnd_ == nullptr) return;
  if (label_.autoSize()) {
    // DrawText's own measure of one line, as the static control draws it, and the ink that
    // reaches past it: the last glyph's overhang (a negative C width: an italic's, or a hinted
    // glyph's under Wine), or the overhang of a style the system simulates.
    int width = 0;
    if (!shown_.empty()) {
      HDC dc = GetDC(hwnd_);
      const HGDIOBJ old = SelectObject(dc, backend_.fonts().get(label_.font()));
      RECT r{0, 0, 0, 0};
      DrawTextW(dc, shown_.c_str(), static_cast<int>(shown_.size()), &r,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      ABC last{};  // a raster font has no C width: its simulated style's overhang stands
      const bool outline = GetCharABCWidthsW(dc, shown_.back(), shown_.back(), &last) != 0;
      SelectObject(dc, old);
      ReleaseDC(hwnd_, dc);
      width = static_cast<int>(r.right) + std::max(overhang_, outline ? -last.abcC : 0);
    }
    if (width != label_.width()) label_.textWidthMeasured(width);
  }
  applyBounds();
}

}  // namespace zalvek
