/*
 * Encodes a picture as PNG into a memory buffer through Qt's image writer and throws when Qt
 * reports that saving failed.
 */
#include "PngWriter.h"

#include <QBuffer>
#include <stdexcept>

#include "RasterImage.h"

namespace zalvek::picturetool {

std::vector<std::uint8_t> pngRgba(const Raster& raster) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!toQImage(raster).save(&buffer, "PNG")) {
    throw std::runtime_error("Qt could not write the picture as PNG");
  }
  return {bytes.begin(), bytes.end()};
}

}  // namespace zalvek::picturetool
