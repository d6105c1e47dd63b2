#pragma once

#include <windows.h>

#include "toolkit/Backend.h"

namespace zalvek::test {

// Runs the backend's loop for a while, as a running program's loop would: waiting messages,
// then the ticks that fall due.
inline void pumpFor(Backend& backend, DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    backend.processMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
}

// Takes back a quit request the test made, so that the next test's loop runs.
inline void dropQuit() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace zalvek::test
