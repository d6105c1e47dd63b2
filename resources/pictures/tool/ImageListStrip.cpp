/*
 * Copies equally sized square pictures into the cells of one grid bitmap and throws when there are
 * too many of them or one has the wrong size.
 */
#include "ImageListStrip.h"

#include <stdexcept>

namespace zalvek::picturetool {

Raster imageListStrip(const std::vector<Raster>& pictures, int cellSize, int columns, int rows) {
  if (static_cast<int>(pictures.size()) > columns * rows) {
    throw std::runtime_error("more pictures than image list cells");
  }
  Raster strip(cellSize * columns, cellSize * rows);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Raster& p = pictures[i];
    if (p.width != cellSize || p.height != cellSize) {
      throw std::runtime_error("image list picture " + std::to_string(i) + " is not " +
                               std::to_string(cellSize) + " pixels square");
    }
    // With 4 columns and 16-pixel cells, picture 5 goes to column 5 % 4 = 1 and row 5 / 4 = 1, so
    // left and top are both 16.
    const int left = static_cast<int>(i) % columns * cellSize;
    const int top = static_cast<int>(i) / columns * cellSize;
    for (int y = 0; y < cellSize; ++y) {
      for (int x = 0; x < cellSize; ++x) strip.set(left + x, top + y, p.at(x, y));
    }
  }
  return strip;
}

}  // namespace zalvek::picturetool
