#pragma once

#include <cstdint>

namespace zalvek {

// 24-bit colour stored as 0x00BBGGRR, the way the design values are written.
using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour black = 0x000000;
inline constexpr Colour red = 0x0000FF;
inline constexpr Colour green = 0x008000;
inline constexpr Colour lime = 0x00FF00;
inline constexpr Colour yellow = 0x00FFFF;
inline constexpr Colour grey = 0x808080;
// Stands for the desktop's own colour of window text.
inline constexpr Colour windowText = 0xFF000000;
}  // namespace colours

inline constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFF); }
inline constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace zalvek
