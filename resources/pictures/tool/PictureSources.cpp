/*
 * Loads the tool's source pictures from one folder and picks the desktop icon for a given size.
 * Loading throws as soon as a picture does not have the size its file name promises, so later code
 * can rely on the dimensions.
 */
#include "PictureSources.h"

#include <filesystem>
#include <stdexcept>

#include "XpmReader.h"

namespace zalvek::picturetool {

namespace {

Raster readSized(const std::string& path, int width, int height) {
  Raster raster = readXpm(path);
  if (raster.width != width || raster.height != height) {
    throw std::runtime_error(path + ": must be " + std::to_string(width) + "x" +
                             std::to_string(height));
  }
  return raster;
}

}  // namespace

PictureSources PictureSources::load(const std::string& folder) {
  const std::filesystem::path dir(folder);
  PictureSources s;
  s.programIcon32 = readSized((dir / "information-32.xpm").string(), 32, 32);
  s.programIcon16 = readSized((dir / "information-16.xpm").string(), 16, 16);
  s.alert16 = readSized((dir / "alert-16.xpm").string(), 16, 16);
  s.trayPalette24 = readSized((dir / "ttrayicon-24.xpm").string(), 24, 24);
  s.svgPath = (dir / "zalvek.svg").string();
  s.scalable = SvgIcon::read(s.svgPath);
  // These two sizes are required files, so desktopIcon returns them as drawn and does not render
  // the SVG for them.
  s.handDrawn[16] = s.programIcon16;
  s.handDrawn[32] = s.programIcon32;
  // These sizes are optional. Without a file the size stays out of the map and desktopIcon renders
  // it from the SVG; a file of the wrong size still throws.
  for (int size : {24, 48}) {
    const auto path = dir / ("information-" + std::to_string(size) + ".xpm");
    if (std::filesystem::exists(path)) s.handDrawn[size] = readSized(path.string(), size, size);
  }
  return s;
}

Raster PictureSources::desktopIcon(int size) const {
  const auto found = handDrawn.find(size);
  return found != handDrawn.end() ? found->second : scalable.render(size);
}

}  // namespace zalvek::picturetool
