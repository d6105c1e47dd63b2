#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PolygonFiller.h"
#include "Raster.h"

namespace zalvek::picturetool {

// A drawing in the small part of SVG that our scalable icon uses, so the tool can render the PNG
// sizes from the very file the desktop scales:
//   elements  svg (with viewBox), defs, g, title, desc, path, circle, ellipse, rect, use
//   path data M L H V C Q Z, absolute and relative
//   painting  fill (#rgb, #rrggbb or none) and fill-opacity; no strokes, gradients or styles
//   placement transform="translate(x y)" on shapes and use; use refers to a shape in defs by
//             xlink:href="#id" and lends it its fill when the shape has none.
// Anything else is refused with an error rather than drawn wrongly.
class SvgDocument {
 public:
  static SvgDocument read(const std::string& path);
  static SvgDocument parse(const std::string& text, const std::string& name);

  // Renders the view box scaled to a square of `size` pixels, transparent where nothing is drawn.
  Raster render(int size) const;

  struct Shape {
    std::vector<Contour> contours;  // in view box units
    std::uint32_t rgb = 0;
    double opacity = 1.0;
  };

 private:
  double minX_ = 0;
  double minY_ = 0;
  double width_ = 0;
  double height_ = 0;
  std::vector<Shape> shapes_;
};

}  // namespace zalvek::picturetool
