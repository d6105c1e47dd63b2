#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zalvek {

// A picture as 32-bit ARGB pixels (0xAARRGGBB), rows from top to bottom. Where its mask is
// transparent, alpha is 0; everywhere else 255. Backends make their native images from it.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool empty() const { return width <= 0 || height <= 0; }
  std::uint32_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  friend bool operator==(const Picture&, const Picture&) = default;
};

}  // namespace zalvek
