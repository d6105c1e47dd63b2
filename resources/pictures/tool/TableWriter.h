#pragma once

#include <string>

#include "PictureSources.h"

namespace zalvek::picturetool {

// C++ source that defines the functions of resources/pictures/Pictures.h with the pixels of the
// pictures compiled in.
std::string picturesTableSource(const PictureSources& sources);

}  // namespace zalvek::picturetool
