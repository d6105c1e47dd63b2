#pragma once

#include <cstdint>
#include <vector>

namespace zalvek::picturetool {

// A picture held as 0xAARRGGBB pixels, rows top to bottom.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Raster() = default;
  Raster(int w, int h, std::uint32_t fill = 0)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  std::uint32_t at(int x, int y) const { return pixels[index(x, y)]; }
  void set(int x, int y, std::uint32_t argb) { pixels[index(x, y)] = argb; }

  // Opaque where the alpha is at least half, the way a 1-bit mask sees it.
  bool opaqueAt(int x, int y) const { return (at(x, y) >> 24) >= 0x80; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

inline constexpr std::uint32_t alphaOf(std::uint32_t argb) {
  return argb >> 24;
}
inline constexpr std::uint32_t rgbOf(std::uint32_t argb) {
  return argb & 0xFFFFFFu;
}

}  // namespace zalvek::picturetool
