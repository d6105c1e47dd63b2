/*
 * Converts pictures to and from Qt's image type, copying whole rows on the way out and single
 * pixels on the way back, where transparent ones are normalised.
 */
#include "RasterImage.h"

#include <cstring>

namespace zalvek::picturetool {

QImage toQImage(const Raster& raster) {
  QImage image(raster.width, raster.height, QImage::Format_ARGB32);
  for (int y = 0; y < raster.height; ++y) {
    // scanLine gives the start of each Qt row, so the copy does not depend on the image's stride.
    std::memcpy(image.scanLine(y), &raster.pixels[static_cast<std::size_t>(y * raster.width)],
                static_cast<std::size_t>(raster.width) * sizeof(std::uint32_t));
  }
  return image;
}

Raster toRaster(const QImage& image) {
  // Images in another format, such as premultiplied ones, are converted first so that the rows can
  // be read as QRgb.
  const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  Raster raster(straight.width(), straight.height());
  for (int y = 0; y < raster.height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    for (int x = 0; x < raster.width; ++x) {
      // Fully transparent is 0, whatever colour the pixel had.
      raster.set(x, y, qAlpha(row[x]) == 0 ? 0u : static_cast<std::uint32_t>(row[x]));
    }
  }
  return raster;
}

}  // namespace zalvek::picturetool
