#pragma once

#include <vector>

#include "Raster.h"

namespace zalvek::picturetool {

// The image list's bitmap: cells of `cellSize` pixels, `columns` by `rows`, filled row by row
// with the given pictures; cells without a picture stay transparent.
Raster imageListStrip(const std::vector<Raster>& pictures, int cellSize, int columns, int rows);

}  // namespace zalvek::picturetool
