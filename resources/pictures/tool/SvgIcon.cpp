/*
 * Keeps the SVG bytes rather than a picture: parsing tests them with a temporary Qt renderer, and
 * each rendering builds its own renderer from the kept text and paints at the requested size.
 */
#include "SvgIcon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <stdexcept>

#include "RasterImage.h"

namespace zalvek::picturetool {

SvgIcon SvgIcon::read(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(path + ": cannot read");
  return parse(file.readAll(), path);
}

SvgIcon SvgIcon::parse(const QByteArray& text, const std::string& name) {
  // Qt reports what it could not parse on its message handler; we only learn valid or not.
  if (!QSvgRenderer(text).isValid()) throw std::runtime_error(name + ": not an SVG drawing");
  SvgIcon icon;
  icon.text_ = text;
  return icon;
}

Raster SvgIcon::render(int size) const {
  QSvgRenderer renderer(text_);
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be cleared before drawing.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  // Painting must be finished before the image is converted.
  painter.end();
  return toRaster(image);
}

}  // namespace zalvek::picturetool
