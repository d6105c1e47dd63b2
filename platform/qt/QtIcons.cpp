/*
 * Copies each toolkit picture pixel by pixel into a 32-bit ARGB image and gathers the results in
 * one QIcon; empty pictures are skipped, so a list without others gives a null icon.
 */
#include "platform/qt/QtIcons.h"

#include <QImage>
#include <QPixmap>

namespace zalvek {
namespace {

QPixmap toPixmap(const Picture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.width; ++x) line[x] = picture.pixel(x, y);
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon toQIcon(const std::vector<Picture>& images) {
  QIcon icon;
  for (const Picture& p : images) {
    if (!p.empty()) icon.addPixmap(toPixmap(p));
  }
  return icon;
}

}  // namespace zalvek
