#pragma once

#include <windows.h>
// after <windows.h>, which it builds on
#include <shellapi.h>

#include <cstddef>
#include <functional>

#include "toolkit/NotifyIconData.h"

namespace zalvek {

// The first, 88-byte form of the shell's record in a 32-bit build: NOTIFYICONDATAA up to the
// first 64 bytes of its tip, as the shell of Windows 95 defined it. A 64-bit build has the same
// fields at their 64-bit size (handles of 8 bytes, aligned).
#if defined(_WIN64)
inline constexpr std::size_t kNotifyIconDataV1Size = 104;
#else
inline constexpr std::size_t kNotifyIconDataV1Size = 88;
static_assert(offsetof(NOTIFYICONDATAA, cbSize) == 0);
static_assert(offsetof(NOTIFYICONDATAA, hWnd) == 4);
static_assert(offsetof(NOTIFYICONDATAA, uID) == 8);
static_assert(offsetof(NOTIFYICONDATAA, uFlags) == 12);
static_assert(offsetof(NOTIFYICONDATAA, uCallbackMessage) == 16);
static_assert(offsetof(NOTIFYICONDATAA, hIcon) == 20);
static_assert(offsetof(NOTIFYICONDATAA, szTip) == 24);
static_assert(kNotifyIconDataV1Size == NotifyIconData::recordSize);
#endif
static_assert(NOTIFYICONDATAA_V1_SIZE == kNotifyIconDataV1Size);
static_assert(offsetof(NOTIFYICONDATAA, szTip) + NotifyIconData::tipSize == kNotifyIconDataV1Size);

// The notification area through Shell_NotifyIconA. The core's record is translated field by
// field into the shell's first form: the window and icon handles become the system's, the tip's
// Windows-1252 bytes are copied as they are (the shell reads them in the system's ANSI code
// page, which is 1252 on a Western European system).
class Win32NotificationArea {
 public:
  // The HICON to show for one of the backend's icon handles (nullptr for 0).
  using IconLookup = std::function<HICON(IconHandle)>;
  explicit Win32NotificationArea(IconLookup icons) : icons_(std::move(icons)) {}

  bool notify(NotifyIconMessage message, const NotifyIconData& data) const;
  // The record handed to the shell; its cbSize is the first form's size in this build.
  NOTIFYICONDATAA record(const NotifyIconData& data) const;

  // The message the shell broadcasts when the task bar is made anew (Explorer restarted).
  static unsigned taskbarCreatedMessage();
  // Whether the shell's task bar, which holds the notification area, is there.
  static bool available();

 private:
  IconLookup icons_;
};

}  // namespace zalvek
