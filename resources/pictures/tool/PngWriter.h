#pragma once

#include <cstdint>
#include <vector>

#include "Raster.h"

namespace zalvek::picturetool {

// A PNG file of the picture as 8-bit RGBA, written by Qt.
std::vector<std::uint8_t> pngRgba(const Raster& raster);

}  // namespace zalvek::picturetool
