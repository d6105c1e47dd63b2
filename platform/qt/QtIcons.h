#pragma once

#include <QIcon>
#include <vector>

#include "toolkit/Picture.h"

namespace zalvek {

// A Qt icon with every size of the picture.
QIcon toQIcon(const std::vector<Picture>& images);

}  // namespace zalvek
