#pragma once

#include <cstdint>
#include <vector>

#include "Raster.h"

namespace zalvek::picturetool {

// An .ico file holding each picture as a 16-colour image with its AND mask, in the given order.
std::vector<std::uint8_t> ico16Colours(const std::vector<Raster>& images);

}  // namespace zalvek::picturetool
