#pragma once

#include <string>

#include "Raster.h"

namespace zalvek::picturetool {

// Reads an XPM pixel map: the C-array text form with a palette of "#RRGGBB" colours and "None"
// for transparent pixels. Throws std::runtime_error naming the file and the fault.
Raster readXpm(const std::string& path);

// The same from text already in memory; `name` only labels the errors.
Raster parseXpm(const std::string& text, const std::string& name);

}  // namespace zalvek::picturetool
