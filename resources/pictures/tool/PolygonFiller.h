#pragma once

#include <vector>

namespace zalvek::picturetool {

struct Vec2 {
  double x = 0;
  double y = 0;
};

using Contour = std::vector<Vec2>;

// How much of each pixel (0 to 1) the closed contours cover under the non-zero winding rule, in
// pixel coordinates. Anti-aliased by 16 sub-rows per pixel and exact coverage along each sub-row.
std::vector<float> fillCoverage(const std::vector<Contour>& contours, int width, int height);

}  // namespace zalvek::picturetool
