#pragma once

#include <string>

// Where the build put the generated picture files, and where their sources are; set by
// tests/pictures/CMakeLists.txt from the paths resources/pictures publishes.
namespace zalvek::picturetest::files {

inline const std::string mainIcon = ZALVEK_MAINICON_ICO;
inline const std::string imageList = ZALVEK_IMAGELIST_BMP;
inline const std::string imageListMask = ZALVEK_IMAGELIST_MASK_BMP;
inline const std::string trayPalette = ZALVEK_TTRAYICON_BMP;
inline const std::string iconSvg = ZALVEK_ICON_SVG;
inline const std::string iconPngDir = ZALVEK_ICON_PNG_DIR;
inline const std::string preview = ZALVEK_PICTURES_PREVIEW;
inline const std::string previewFont = ZALVEK_PREVIEW_FONT;  // empty: Qt's default font
inline const std::string committedPreview = ZALVEK_COMMITTED_PREVIEW;
inline const std::string sources = ZALVEK_PICTURE_SOURCES;

inline std::string source(const std::string& name) {
  return sources + "/" + name;
}
inline std::string desktopPng(int size) {
  return iconPngDir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/zalvek.png";
}

}  // namespace zalvek::picturetest::files
