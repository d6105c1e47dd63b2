#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "toolkit/Icon.h"
#include "toolkit/Message.h"

namespace zalvek {

// What the notification area is asked to do with an icon (NIM_ADD, NIM_MODIFY, NIM_DELETE).
enum class NotifyIconMessage : unsigned { Add = 0, Modify = 1, Delete = 2 };

// The record handed to the notification area: the fields of the shell's NOTIFYICONDATAA in its
// first, 88-byte form, in its order and with its names, so that a backend copies it field by
// field (on a 32-bit build it is the same 88 bytes). The core fills every field; a backend only
// translates it. The tip is Windows-1252 text with its terminating zero.
struct NotifyIconData {
  static constexpr std::uint32_t recordSize = 88;
  static constexpr std::uint32_t flagMessage = 1;  // NIF_MESSAGE: uCallbackMessage holds
  static constexpr std::uint32_t flagIcon = 2;     // NIF_ICON: hIcon holds
  static constexpr std::uint32_t flagTip = 4;      // NIF_TIP: szTip holds
  static constexpr std::size_t tipSize = 64;

  std::uint32_t cbSize = 0;
  WindowHandle hWnd = 0;  // the window that gets the callback messages
  std::uint32_t uID = 0;  // with hWnd, names the icon
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;  // posted to hWnd, lParam the mouse message
  IconHandle hIcon = 0;                // 0: no picture
  std::array<char, tipSize> szTip{};

  // The tip's bytes before its terminating zero.
  std::string_view tip() const {
    std::size_t n = 0;
    while (n < szTip.size() && szTip[n] != '\0') ++n;
    return {szTip.data(), n};
  }

  friend bool operator==(const NotifyIconData&, const NotifyIconData&) = default;
};

static_assert(sizeof(void*) != 4 || sizeof(NotifyIconData) == NotifyIconData::recordSize,
              "on a 32-bit build the record is the shell's own layout");

}  // namespace zalvek
