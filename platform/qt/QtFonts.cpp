#include "platform/qt/QtFonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

#include "platform/qt/QtText.h"

namespace zalvek {

namespace {

// "MS Sans Serif" is a Windows bitmap font that Linux desktops rarely have. Its stand-ins are
// chosen by width, since the window's columns are laid out for it. Measured per pixel of
// character height against MS Sans Serif's own bitmaps (tests/qt/qt_window_font_test.cpp):
// Carlito (Calibri's metrics) sets digits 6-7% and lower-case letters 4-11% narrower, so that a
// 2 TB disk's comment fits the comment column with a short label (about six characters at 96
// pixels per inch, ten at 120); Liberation Sans (Arial's metrics) comes within 4% but leaves less
// room; DejaVu Sans, the usual desktop font, is 17-19% wider.
QString familyFor(const QString& family) {
  if (family != QStringLiteral("MS Sans Serif")) return family;
  // The first of the family and its stand-ins that is installed, found once in the font
  // database. One family, not the list for Qt to choose from: given a list, Qt asks fontconfig
  // for the fallbacks of the family it takes (a sort of every font, milliseconds for each style)
  // whenever it loads a font of the list. With none installed, Qt takes the desktop's sans serif
  // for the missing family.
  static const QString installed = [&family] {
    const QStringList families = QFontDatabase::families();
    for (const QString& f :
         {family, QStringLiteral("Carlito"), QStringLiteral("Liberation Sans")}) {
      if (families.contains(f, Qt::CaseInsensitive)) return f;
    }
    return family;
  }();
  return installed;
}

}  // namespace

QFont toQFont(const Font& font) {
  QFont q(familyFor(toQString(font.name)));
  q.setStyleHint(QFont::SansSerif);
  q.setPixelSize(std::max(1, font.pixelHeight));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  return q;
}

}  // namespace zalvek
