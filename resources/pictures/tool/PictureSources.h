#pragma once

#include <map>
#include <string>

#include "Raster.h"
#include "SvgIcon.h"

namespace zalvek::picturetool {

// Every picture read from the source folder, checked for its size.
struct PictureSources {
  Raster programIcon32;  // information-32.xpm
  Raster programIcon16;  // information-16.xpm, also picture 0 of the image list
  Raster alert16;        // alert-16.xpm, picture 1 of the image list
  Raster trayPalette24;  // ttrayicon-24.xpm
  std::string svgPath;   // zalvek.svg
  SvgIcon scalable;
  // Hand-drawn sizes of the desktop icon that win over rendering the SVG.
  std::map<int, Raster> handDrawn;

  static PictureSources load(const std::string& folder);

  // The desktop icon at `size` pixels: the hand-drawn map of that size, else the SVG rendered.
  Raster desktopIcon(int size) const;
};

}  // namespace zalvek::picturetool
