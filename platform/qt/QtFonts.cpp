#include "platform/qt/QtFonts.h"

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
QStringList standInsFor(const QString& family) {
  if (family != QStringLiteral("MS Sans Serif")) return {};
  return {QStringLiteral("Carlito"), QStringLiteral("Liberation Sans")};
}

}  // namespace

QFont toQFont(const Font& font) {
  // The family and its stand-ins in order of preference; Qt takes the first one installed when
  // the font is first used, and the desktop's sans serif when none is. Nothing asks the font
  // database here: reading it is the dearest step of the start, and done this way it comes
  // after the window is on the screen.
  const QString family = toQString(font.name);
  QFont q;
  q.setFamilies(QStringList{family} + standInsFor(family));
  q.setStyleHint(QFont::SansSerif);
  q.setPixelSize(std::max(1, font.pixelHeight));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  return q;
}

}  // namespace zalvek
