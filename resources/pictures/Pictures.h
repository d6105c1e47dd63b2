#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zalvek::pictures {

// A picture as 32-bit ARGB pixels (0xAARRGGBB), rows from top to bottom. Alpha is 0 where the
// picture's mask is transparent, and the colour there is 0 too; everywhere else alpha is 255.
// The table is generated at build time from the pixel maps in resources/pictures/sources, the
// same sources as the .ico and .bmp files, so every backend shows the same pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::span<const std::uint32_t> pixels;

  std::uint32_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The program icon MAINICON, also the tray icon's design picture: a white speech bubble with a
// blue letter i, 32x32 and 16x16 pixels of 16 colours.
Picture programIcon32();
Picture programIcon16();

// The pictures of ImageList1, 16x16 each.
inline constexpr int imageListCount = 2;
inline constexpr int normalPicture = 0;  // the information bubble, as programIcon16()
inline constexpr int alertPicture = 1;   // the yellow warning triangle
// Throws std::out_of_range for an index outside 0 .. imageListCount - 1.
Picture imageListPicture(int index);

// TTRAYICON, the tray icon component's 24x24 tool-palette picture; the program never shows it.
Picture trayIconPalettePicture();

}  // namespace zalvek::pictures
