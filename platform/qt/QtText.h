#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "toolkit/Colour.h"

namespace zalvek {

// The core's texts are UTF-8.
inline QString toQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A design colour (0x00BBGGRR) as Qt's RGB.
inline QColor toQColor(Colour c) {
  return QColor(redOf(c), greenOf(c), blueOf(c));
}

}  // namespace zalvek
