#pragma once

#include <QImage>

#include "Raster.h"

namespace zalvek::picturetool {

// Our pictures in and out of Qt, which reads and writes PNG, renders the SVG and draws the
// preview sheet. Both hold 0xAARRGGBB pixels with straight alpha.
QImage toQImage(const Raster& raster);
Raster toRaster(const QImage& image);

}  // namespace zalvek::picturetool
