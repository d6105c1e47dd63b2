#pragma once

#include <QFont>

#include "toolkit/Font.h"

namespace zalvek {

// The design's font on this desktop: the named family when it is installed, otherwise the
// desktop's own sans-serif font, at the design's pixel height ("MS Sans Serif" is a Windows
// bitmap font that Linux desktops rarely have).
QFont toQFont(const Font& font);

}  // namespace zalvek
