#include "platform/qt/QtFonts.h"

#include <QFontDatabase>
#include <algorithm>

#include "platform/qt/QtText.h"

namespace zalvek {

QFont toQFont(const Font& font) {
  const QString family = toQString(font.name);
  QFont q = QFontDatabase::hasFamily(family)
                ? QFont(family)
                : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  q.setPixelSize(std::max(1, font.pixelHeight));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  return q;
}

}  // namespace zalvek
