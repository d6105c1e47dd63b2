#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "Raster.h"

namespace zalvek::picturetool {

// A sheet for people to look at: every picture at 1x above its 8x enlargement, the desktop icon
// at each size, and the image list bitmap with its cells outlined, on a light and a dark panel.
// Labels are drawn in `font`, which needs a QGuiApplication.
class PreviewSheet {
 public:
  struct Item {
    std::string label;
    Raster picture;
  };

  // `pictures` are shown at 1x and 8x, `sizes` at 1x only, `strip` at 1x and 8x with a grid of
  // `cellSize` cells.
  static Raster render(const std::vector<Item>& pictures, const std::vector<Item>& sizes,
                       const Item& strip, int cellSize, const QFont& font);
};

}  // namespace zalvek::picturetool
