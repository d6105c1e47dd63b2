#pragma once

#include <QIcon>

namespace zalvek {

// The program icon (the information bubble) at 32x32 and 16x16, from the compiled-in pictures.
QIcon programIcon();

}  // namespace zalvek
