#include "platform/qt/QtIcons.h"

#include <QImage>
#include <QPixmap>

#include "resources/pictures/Pictures.h"

namespace zalvek {
namespace {

QPixmap toPixmap(const pictures::Picture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.width; ++x) line[x] = picture.pixel(x, y);
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon programIcon() {
  QIcon icon;
  icon.addPixmap(toPixmap(pictures::programIcon32()));
  icon.addPixmap(toPixmap(pictures::programIcon16()));
  return icon;
}

}  // namespace zalvek
