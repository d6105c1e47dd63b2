#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zalvek::picturetool {

// The standard 16-colour palette of 4-bit Windows bitmaps and icons, as 0xRRGGBB, in its usual
// order. 16-colour pictures are drawn with these colours only, so every system shows them alike.
inline constexpr std::array<std::uint32_t, 16> vga16Palette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

inline std::optional<unsigned> vga16Index(std::uint32_t rgb) {
  for (unsigned i = 0; i < vga16Palette.size(); ++i) {
    if (vga16Palette[i] == (rgb & 0xFFFFFFu)) return i;
  }
  return std::nullopt;
}

}  // namespace zalvek::picturetool
