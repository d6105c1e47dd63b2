#include "platform/win32/Win32UpdateBatch.h"

#include <algorithm>

#include "platform/win32/Win32ControlPeer.h"

namespace zalvek {
namespace {

constexpr UINT kShowPending = WM_APP + 1;

}  // namespace

Win32UpdateBatch::Win32UpdateBatch()
    : window_(Win32Window::create({L"ZalvekUpdates"}, *this, 0, 0, L"", 0, 0, 0, 0, HWND_MESSAGE)) {
}

Win32UpdateBatch::~Win32UpdateBatch() {
  DestroyWindow(window_);
}

void Win32UpdateBatch::add(Win32ControlPeer& peer) {
  if (std::find(pending_.begin(), pending_.end(), &peer) == pending_.end()) {
    pending_.push_back(&peer);
  }
  if (!posted_) posted_ = PostMessageW(window_, kShowPending, 0, 0) != 0;
}

void Win32UpdateBatch::forget(Win32ControlPeer& peer) {
  pending_.erase(std::remove(pending_.begin(), pending_.end(), &peer), pending_.end());
}

LRESULT Win32UpdateBatch::handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != kShowPending) return DefWindowProcW(hwnd, msg, wp, lp);
  posted_ = false;
  // One at a time from the front: a peer may add others (a label its form) or go away.
  while (!pending_.empty()) {
    Win32ControlPeer* peer = pending_.front();
    pending_.erase(pending_.begin());
    peer->showPending();
  }
  return 0;
}

}  // namespace zalvek
