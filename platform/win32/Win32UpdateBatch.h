#pragma once

#include <windows.h>

#include <vector>

#include "platform/win32/Win32Window.h"

namespace zalvek {

class Win32ControlPeer;

// What the controls' changes of one message (a pass) do to their windows, gathered and done
// together once the loop has nothing else to do: one posted message however many controls
// changed, and none when nothing did. A pass resets every row and writes it anew without
// returning to the loop; only what a row holds at the end needs to reach the screen.
class Win32UpdateBatch : private Win32Window {
 public:
  Win32UpdateBatch();
  ~Win32UpdateBatch() override;
  Win32UpdateBatch(const Win32UpdateBatch&) = delete;
  Win32UpdateBatch& operator=(const Win32UpdateBatch&) = delete;

  // Runs the peer's showPending() once the message being handled is over, once however often
  // it is asked for until then.
  void add(Win32ControlPeer& peer);
  // A peer going away is taken out of the batch.
  void forget(Win32ControlPeer& peer);

 private:
  // The batch's message: shows what has been gathered.
  LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

  HWND window_ = nullptr;  // message-only: it takes the batch's own message
  std::vector<Win32ControlPeer*> pending_;
  bool posted_ = false;
};

}  // namespace zalvek
