#pragma once

#include <string>

#include "toolkit/Colour.h"

namespace zalvek {

struct Font {
  std::string name = "MS Sans Serif";
  int pixelHeight = 13;  // character height in pixels at the design resolution
  bool bold = false;
  bool italic = false;
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace zalvek
