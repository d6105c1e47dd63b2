/*
 * Turns closed contours into one coverage value per pixel by cutting each pixel row into thin
 * sub-rows. For each sub-row it collects where edges cross the centre line, sorts these crossings
 * by x, and walks them with a running winding number to find the covered spans. The spans add up
 * in a row buffer that is then copied to the result.
 */
#include "PolygonFiller.h"

#include <algorithm>
#include <cmath>

namespace zalvek::picturetool {

namespace {

constexpr int subRows = 16;

struct Crossing {
  double x;
  int winding;
};

// Spreads a span over the pixels it touches. From 1.25 to 3.5, pixel 1 gets 0.75 of the weight,
// pixel 2 all of it and pixel 3 half. Clamping first lets shapes reach beyond the picture without
// indexing outside the row.
void addSpan(std::vector<float>& row, double from, double to, float weight) {
  const auto width = static_cast<double>(row.size());
  from = std::clamp(from, 0.0, width);
  to = std::clamp(to, 0.0, width);
  if (to <= from) return;
  const auto first = static_cast<std::size_t>(from);
  const auto last = static_cast<std::size_t>(to);
  if (first == last) {
    row[first] += static_cast<float>(to - from) * weight;
    return;
  }
  row[first] += static_cast<float>(static_cast<double>(first + 1) - from) * weight;
  for (std::size_t i = first + 1; i < last; ++i) row[i] += weight;
  // A span that ends at the right edge has `last` equal to the row size, which is not a pixel.
  if (last < row.size()) row[last] += static_cast<float>(to - static_cast<double>(last)) * weight;
}

}  // namespace

std::vector<float> fillCoverage(const std::vector<Contour>& contours, int width, int height) {
  std::vector<float> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                              0.0f);
  std::vector<float> row(static_cast<std::size_t>(width));
  std::vector<Crossing> crossings;
  const float weight = 1.0f / subRows;
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0.0f);
    for (int sub = 0; sub < subRows; ++sub) {
      const double sy = y + (sub + 0.5) / subRows;
      crossings.clear();
      for (const Contour& contour : contours) {
        for (std::size_t i = 0; i < contour.size(); ++i) {
          const Vec2 a = contour[i];
          const Vec2 b = contour[(i + 1) % contour.size()];
          // A horizontal edge gives no crossing, and the division by b.y - a.y below would be by
          // zero.
          if (a.y == b.y) continue;
          const bool down = b.y > a.y;
          const double top = down ? a.y : b.y;
          const double bottom = down ? b.y : a.y;
          // The lower end is excluded so that a vertex lying exactly on the sub-row counts for one
          // of two consecutive downward edges, not both, which would upset the winding.
          if (sy < top || sy >= bottom) continue;
          const double x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
          crossings.push_back({x, down ? 1 : -1});
        }
      }
      std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
      int winding = 0;
      for (std::size_t i = 0; i < crossings.size(); ++i) {
        const int before = winding;
        winding += crossings[i].winding;
        if (before == 0 && winding != 0) {
          // A covered span starts here and lasts until the winding returns to zero.
          std::size_t j = i + 1;
          int w = winding;
          while (j < crossings.size()) {
            w += crossings[j].winding;
            if (w == 0) break;
            ++j;
          }
          if (j < crossings.size()) addSpan(row, crossings[i].x, crossings[j].x, weight);
          // The closing crossing is consumed too, so the scan goes on behind it with a winding of
          // zero.
          winding = 0;
          i = j;
        }
      }
    }
    for (int x = 0; x < width; ++x) {
      coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = std::min(row[static_cast<std::size_t>(x)], 1.0f);
    }
  }
  return coverage;
}

}  // namespace zalvek::picturetool
