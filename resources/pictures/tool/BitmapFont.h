#pragma once

#include <cstdint>
#include <string_view>

#include "Raster.h"

namespace zalvek::picturetool {

// A 5x7 pixel font for the labels of the preview sheet: capitals, digits, a small x and a few
// signs. Letters it lacks are drawn as a box so a typo shows.
class BitmapFont {
 public:
  static constexpr int glyphWidth = 5;
  static constexpr int glyphHeight = 7;
  static constexpr int advance = glyphWidth + 1;

  // Draws `text` with its top-left corner at (x, y), each font pixel `scale` pixels wide.
  static void draw(Raster& target, int x, int y, std::string_view text, std::uint32_t argb,
                   int scale = 1);
  static int width(std::string_view text, int scale = 1) {
    return static_cast<int>(text.size()) * advance * scale;
  }
};

}  // namespace zalvek::picturetool
