/*
 * Turns the core's icon record into the shell's and sends it to add, change or remove an icon.
 * notify() builds a fresh record for each call, so a nonzero icon handle is looked up anew every
 * time.
 */
#include "platform/win32/Win32NotificationArea.h"

#include <algorithm>

namespace zalvek {

// notify() casts the enum straight to the shell's code, so the values must agree.
static_assert(static_cast<DWORD>(NotifyIconMessage::Add) == NIM_ADD);
static_assert(static_cast<DWORD>(NotifyIconMessage::Modify) == NIM_MODIFY);
static_assert(static_cast<DWORD>(NotifyIconMessage::Delete) == NIM_DELETE);

NOTIFYICONDATAA Win32NotificationArea::record(const NotifyIconData& data) const {
  NOTIFYICONDATAA nid{};
  nid.cbSize = static_cast<DWORD>(kNotifyIconDataV1Size);
  nid.hWnd = reinterpret_cast<HWND>(data.hWnd);
  nid.uID = data.uID;
  nid.uFlags = data.uFlags;
  nid.uCallbackMessage = data.uCallbackMessage;
  nid.hIcon = data.hIcon != 0 ? icons_(data.hIcon) : nullptr;
  std::copy(data.szTip.begin(), data.szTip.end(), nid.szTip);
  // A tip that fills all 64 bytes loses its last one: at most 63 show.
  nid.szTip[NotifyIconData::tipSize - 1] = '\0';
  return nid;
}

bool Win32NotificationArea::notify(NotifyIconMessage message, const NotifyIconData& data) const {
  NOTIFYICONDATAA nid = record(data);
  return Shell_NotifyIconA(static_cast<DWORD>(message), &nid) != FALSE;
}

unsigned Win32NotificationArea::taskbarCreatedMessage() {
  return RegisterWindowMessageA("TaskbarCreated");
}

bool Win32NotificationArea::available() {
  return FindWindowA("Shell_TrayWnd", nullptr) != nullptr;
}

}  // namespace zalvek
