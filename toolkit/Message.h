#pragma once

#include <cstdint>

namespace zalvek {

// The platform's handle of a window; 0 stands for none.
using WindowHandle = std::uintptr_t;

// A window message: its number, its two parameters, and the result the receiver gives back.
struct Message {
  unsigned msg = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::intptr_t result = 0;
};

// Message numbers of the window system that the core and the backends share. (Not the
// platform's macro names: a backend includes the platform's headers next to these.)
namespace wm {
inline constexpr unsigned user = 0x0400;                    // WM_USER: private messages
inline constexpr unsigned mouseMove = 0x0200;               // WM_MOUSEMOVE
inline constexpr unsigned leftButtonDown = 0x0201;          // WM_LBUTTONDOWN
inline constexpr unsigned leftButtonUp = 0x0202;            // WM_LBUTTONUP
inline constexpr unsigned leftButtonDoubleClick = 0x0203;   // WM_LBUTTONDBLCLK
inline constexpr unsigned rightButtonDown = 0x0204;         // WM_RBUTTONDOWN
inline constexpr unsigned rightButtonUp = 0x0205;           // WM_RBUTTONUP
inline constexpr unsigned rightButtonDoubleClick = 0x0206;  // WM_RBUTTONDBLCLK
inline constexpr unsigned middleButtonDown = 0x0207;        // WM_MBUTTONDOWN
inline constexpr unsigned middleButtonUp = 0x0208;          // WM_MBUTTONUP
}  // namespace wm

}  // namespace zalvek
