#pragma once

#include <string>

#include "tests/pictures/DecodedImage.h"

namespace zalvek::picturetest {

// Reads one of the committed XPM pixel maps, independently of the picture tool, so the tests can
// follow each source to its generated files. "None" gives 0 (transparent), #RRGGBB opaque.
DecodedImage readXpmSource(const std::string& path);

}  // namespace zalvek::picturetest
