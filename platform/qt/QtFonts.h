#pragma once

#include <QFont>

#include "toolkit/Font.h"

namespace zalvek {

// The design's font on this desktop, at the design's pixel height: the named family when it is
// installed, else a stand-in of about its width ("MS Sans Serif": Carlito, else Liberation
// Sans), else the desktop's own sans-serif font.
QFont toQFont(const Font& font);

}  // namespace zalvek
