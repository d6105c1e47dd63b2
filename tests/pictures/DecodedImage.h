#pragma once

#include <cstdint>
#include <vector>

namespace zalvek::picturetest {

// A decoded picture as 0xAARRGGBB, rows top to bottom, with what its file said about it.
struct DecodedImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int paletteEntries = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  std::uint32_t alpha(int x, int y) const { return at(x, y) >> 24; }
  std::uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFFu; }
};

}  // namespace zalvek::picturetest
