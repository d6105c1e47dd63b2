#pragma once

#include <cstdint>
#include <vector>

#include "Raster.h"

namespace zalvek::picturetool {

// Whole .bmp files: BITMAPFILEHEADER, BITMAPINFOHEADER, palette, pixel rows.
std::vector<std::uint8_t> bmp24(const Raster& raster);
std::vector<std::uint8_t> bmp16Colours(const Raster& raster);
// The 1-bit mask of a picture: white (1) where it is transparent, black (0) where it shows.
std::vector<std::uint8_t> bmpMask(const Raster& raster);

}  // namespace zalvek::picturetool
