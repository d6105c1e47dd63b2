#pragma once

#include <QByteArray>
#include <string>

#include "Raster.h"

namespace zalvek::picturetool {

// The scalable desktop icon, rendered by Qt's SVG renderer (SVG Tiny 1.2) so that the PNG sizes
// come from the very file the desktop scales.
class SvgIcon {
 public:
  // Throws std::runtime_error naming the file when Qt cannot read it as SVG.
  static SvgIcon read(const std::string& path);
  static SvgIcon parse(const QByteArray& text, const std::string& name);

  // The view box scaled to a square of `size` pixels, transparent where nothing is drawn.
  Raster render(int size) const;

 private:
  QByteArray text_;
};

}  // namespace zalvek::picturetool
