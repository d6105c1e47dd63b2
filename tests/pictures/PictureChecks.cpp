/*
 * Sorts pixels into coarse colour classes and turns them into gtest assertions about what a
 * picture shows. walk reduces a straight line of pixels to a short list of tones through toneOf,
 * and the bubble and triangle checks compare such lists with the order of fill, outline and shadow
 * they expect. Both checks first scan the whole picture for extents, then aim their walks from
 * those extents or from percentages of the size, so one check serves several sizes. Contrast
 * against a background is judged apart from tones, by luminance.
 */
#include "tests/pictures/PictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zalvek::picturetest {

namespace {

int channel(std::uint32_t argb, int shift) {
  return static_cast<int>((argb >> shift) & 0xFF);
}

// The weights add up to 1, so the result stays between 0 and 255 and alpha plays no part.
double luminance(std::uint32_t rgb) {
  return 0.299 * channel(rgb, 16) + 0.587 * channel(rgb, 8) + 0.114 * channel(rgb, 0);
}

// A position outside the picture counts as not shown, and the bounds are tested before the pixel
// is read, so callers may ask about neighbours of edge pixels.
bool shown(const DecodedImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width && y < image.height && image.alpha(x, y) >= 128;
}

}  // namespace

// The classes leave gaps on purpose-made thresholds: 0x808080 is Grey, but 0xC0C0C0 is too light
// for Grey and too dark for White, so it becomes Other, which walk drops.
Tone toneOf(std::uint32_t argb) {
  // Alpha comes first because a transparent pixel stored as 0 would otherwise pass for Black.
  if ((argb >> 24) < 128) return Tone::Transparent;
  const int r = channel(argb, 16);
  const int g = channel(argb, 8);
  const int b = channel(argb, 0);
  if (r >= 200 && g >= 200 && b >= 200) return Tone::White;
  if (r <= 70 && g <= 70 && b <= 70) return Tone::Black;
  if (r >= 200 && g >= 200 && b <= 80) return Tone::Yellow;
  if (b >= 160 && r <= 100 && g <= 100) return Tone::Blue;
  if (std::abs(r - g) <= 24 && std::abs(g - b) <= 24 && r >= 90 && r <= 170) return Tone::Grey;
  return Tone::Other;
}

std::string toneNames(const std::vector<Tone>& tones) {
  // Indexed by the value of the enumerator, so the order must follow the declaration of Tone.
  static const char* const names[] = {"transparent", "white",  "black", "grey",
                                      "blue",        "yellow", "other"};
  std::string out;
  for (Tone t : tones) out += std::string(out.empty() ? "" : " ") + names[static_cast<int>(t)];
  return out;
}

// Works in two passes: raw runs with their lengths first, then filtering. A start outside the
// picture gives an empty list, and dx and dy must not both be 0 or the walk would never leave its
// pixel.
std::vector<Tone> walk(const DecodedImage& image, int x, int y, int dx, int dy, int minRun) {
  std::vector<std::pair<Tone, int>> runs;
  for (; x >= 0 && y >= 0 && x < image.width && y < image.height; x += dx, y += dy) {
    const Tone t = toneOf(image.at(x, y));
    if (!runs.empty() && runs.back().first == t) {
      ++runs.back().second;
    } else {
      runs.push_back({t, 1});
    }
  }
  std::vector<Tone> tones;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto [tone, length] = runs[i];
    // The last run may be cut short by the edge of the picture; keep it.
    if (tone == Tone::Other || (length < minRun && i + 1 < runs.size())) continue;
    // Compares with the last tone kept, not the last run met, so equal tones on both sides of a
    // dropped run merge: White 10, Other 1, White 5 gives a single White.
    if (tones.empty() || tones.back() != tone) tones.push_back(tone);
  }
  return tones;
}

double silhouetteContrast(const DecodedImage& image, std::uint32_t rgb) {
  int silhouette = 0;
  int standing = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!shown(image, x, y)) continue;
      // Only the four direct neighbours count. A shown pixel on the picture's border has a
      // neighbour outside, so it belongs to the silhouette too.
      if (shown(image, x - 1, y) && shown(image, x + 1, y) && shown(image, x, y - 1) &&
          shown(image, x, y + 1)) {
        continue;
      }
      ++silhouette;
      // A pixel stands out when its luminance is at least 48 of 255 away from the background:
      // 0x808080 is 127 away from white and counts, while black on black is 0 away and does not.
      if (std::abs(luminance(image.at(x, y)) - luminance(rgb)) >= 48) ++standing;
    }
  }
  // A picture with nothing shown scores 0 and so fails every minimum asked of it, instead of
  // dividing by zero.
  return silhouette == 0 ? 0.0 : static_cast<double>(standing) / silhouette;
}

void expectInformationBubble(const DecodedImage& image, bool crispEdges) {
  const int w = image.width;
  const int h = image.height;
  SCOPED_TRACE("information bubble " + std::to_string(w) + "x" + std::to_string(h));
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
    EXPECT_EQ(image.alpha(x, y), 0u) << "corner " << x << "," << y << " is not transparent";
  }
  // Integer percentages pick the probe points: a 32 by 32 picture is read in row 14, at columns
  // 14, 6 and 22.
  const int midY = h * 45 / 100;
  EXPECT_EQ(toneOf(image.at(w * 45 / 100, midY)), Tone::Blue) << "no letter in the middle";
  EXPECT_EQ(toneOf(image.at(w * 20 / 100, midY)), Tone::White) << "bubble not white left of it";
  EXPECT_EQ(toneOf(image.at(w * 70 / 100, midY)), Tone::White) << "bubble not white right of it";

  // The letter: a narrow upright blue shape, a dot over a stem, in the middle of the bubble.
  int left = w;
  // The extents start inside out, so a picture without blue leaves right below left, which the
  // fatal assertion after the scan catches before the letter's column is computed.
  int right = -1;
  int top = h;
  int bottom = -1;
  int white = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Tone t = toneOf(image.at(x, y));
      if (t == Tone::White) ++white;
      if (t != Tone::Blue) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, left) << "no blue letter";
  EXPECT_GE(white, w * h * 35 / 100) << "the bubble is mostly white";
  EXPECT_GE(bottom - top + 1, h * 45 / 100) << "letter too short";
  EXPECT_LE(2 * (right - left + 1), bottom - top + 1) << "letter too wide for an i";
  const int letterX = (left + right + 1) / 2;
  EXPECT_NEAR(letterX, w * 45 / 100, w / 10) << "letter off the middle";
  // Starts on the letter's top row, so the dot comes first, then the white gap, then the stem. The
  // size is asserted before three elements are taken, and whatever lies below the stem is not
  // compared here.
  const std::vector<Tone> column = walk(image, letterX, top, 0, 1);
  ASSERT_GE(column.size(), 3u);
  EXPECT_EQ(std::vector<Tone>(column.begin(), column.begin() + 3),
            (std::vector<Tone>{Tone::Blue, Tone::White, Tone::Blue}))
      << "no dot over the stem: " << toneNames(column);

  // The tail: the lowest outline is in the left half, below the body.
  int tailY = -1;
  int tailX = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows run downwards and each black pixel overwrites the last, so this ends at the rightmost
      // black pixel of the lowest row that has one. With that pixel in the left half, the whole
      // row's black is there.
      if (toneOf(image.at(x, y)) == Tone::Black) {
        tailY = y;
        tailX = x;
      }
    }
  }
  EXPECT_GE(tailY, h * 80 / 100) << "no tail at the bottom";
  EXPECT_LT(tailX, w / 2) << "tail not on the left";

  if (!crispEdges) return;
  // Lit from the upper left: grey rim there; black outline, then grey shadow, lower right.
  const int minRun = w >= 128 ? 2 : 1;
  using V = std::vector<Tone>;
  // Begins at the point already expected to be white right of the letter, so the list opens with
  // the bubble's fill.
  EXPECT_EQ(walk(image, w * 70 / 100, midY, 1, 0, minRun),
            (V{Tone::White, Tone::Black, Tone::Grey, Tone::Transparent}))
      << "right edge";
  EXPECT_EQ(walk(image, w * 70 / 100, midY, 0, 1, minRun),
            (V{Tone::White, Tone::Black, Tone::Grey, Tone::Transparent}))
      << "lower edge";
  // The bubble may touch the picture's left and top edges.
  auto towardsEdge = [&](int x, int y, int dx, int dy) {
    V tones = walk(image, x, y, dx, dy, minRun);
    // Dropping a final Transparent makes a bubble that touches the edge and one that leaves a
    // margin give the same list, White then Grey.
    if (!tones.empty() && tones.back() == Tone::Transparent) tones.pop_back();
    return tones;
  };
  EXPECT_EQ(towardsEdge(w * 20 / 100, midY, -1, 0), (V{Tone::White, Tone::Grey})) << "left edge";
  EXPECT_EQ(towardsEdge(w * 25 / 100, h * 30 / 100, 0, -1), (V{Tone::White, Tone::Grey}))
      << "upper edge";
}

void expectAlertTriangle(const DecodedImage& image) {
  const int w = image.width;
  const int h = image.height;
  SCOPED_TRACE("alert triangle " + std::to_string(w) + "x" + std::to_string(h));
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
    EXPECT_EQ(image.alpha(x, y), 0u) << "corner " << x << "," << y << " is not transparent";
  }
  int yellow = 0;
  int baseY = -1;
  int baseBlack = 0;
  for (int y = 0; y < h; ++y) {
    int black = 0;
    for (int x = 0; x < w; ++x) {
      const Tone t = toneOf(image.at(x, y));
      yellow += t == Tone::Yellow ? 1 : 0;
      black += t == Tone::Black ? 1 : 0;
    }
    // Overwritten by each row that holds black, so what remains is the lowest such row and the
    // number of black pixels in it.
    if (black > 0) {
      baseY = y;
      baseBlack = black;
    }
  }
  EXPECT_GE(yellow, w * h * 15 / 100) << "not a yellow triangle";
  EXPECT_GE(baseBlack, w * 75 / 100) << "no black base line";

  // The apex: the topmost shown row, in the middle.
  int apexY = 0;
  while (apexY < h && [&] {
    for (int x = 0; x < w; ++x) {
      if (image.alpha(x, apexY) != 0) return false;
    }
    return true;
  }()) {
    ++apexY;
  }
  int apexLeft = w;
  int apexRight = -1;
  for (int x = 0; x < w; ++x) {
    // Grey is left out so that the shadow beside the tip neither widens the apex nor shifts its
    // middle, which the walks below start from.
    if (image.alpha(x, apexY) == 0 || toneOf(image.at(x, apexY)) == Tone::Grey) continue;
    apexLeft = std::min(apexLeft, x);
    apexRight = std::max(apexRight, x);
  }
  ASSERT_GE(apexRight, apexLeft);
  const int middle = (apexLeft + apexRight) / 2;
  EXPECT_NEAR(middle, w / 2, 2) << "apex off the middle";
  EXPECT_LT(apexRight - apexLeft, w / 4) << "top is not a point";

  // Down the middle: yellow, the mark, yellow, the dot, yellow, the base line, its shadow.
  std::vector<Tone> column = walk(image, middle, apexY, 0, 1);
  const auto firstYellow = std::find(column.begin(), column.end(), Tone::Yellow);
  // Cuts off the outline above the fill. Without any yellow this empties the list, and the
  // comparison then fails.
  column.erase(column.begin(), firstYellow);
  EXPECT_EQ(column, (std::vector<Tone>{Tone::Yellow, Tone::Black, Tone::Yellow, Tone::Black,
                                       Tone::Yellow, Tone::Black, Tone::Grey, Tone::Transparent}))
      << toneNames(column);
  EXPECT_EQ(toneOf(image.at(middle, baseY + 1)), Tone::Grey) << "no shadow below the base";

  // Right of the yellow, halfway down: outline, then shadow.
  std::vector<Tone> right = walk(image, middle + 1, (apexY + baseY) / 2 + 1, 1, 0);
  const auto yellowAt = std::find(right.begin(), right.end(), Tone::Yellow);
  right.erase(right.begin(), yellowAt);
  EXPECT_EQ(right, (std::vector<Tone>{Tone::Yellow, Tone::Black, Tone::Grey, Tone::Transparent}))
      << toneNames(right);
}

// Dark backgrounds ask for a smaller share because black outline pixels cannot stand out there,
// leaving lighter silhouette pixels to carry the shape.
void expectVisibleOnLightAndDark(const DecodedImage& image) {
  EXPECT_GE(silhouetteContrast(image, 0xFFFFFF), 0.75) << "outline lost on white";
  EXPECT_GE(silhouetteContrast(image, 0xF0F0F0), 0.75) << "outline lost on light grey";
  EXPECT_GE(silhouetteContrast(image, 0x000000), 0.5) << "outline lost on black";
  EXPECT_GE(silhouetteContrast(image, 0x202124), 0.5) << "outline lost on dark grey";
}

void expectSamePixels(const DecodedImage& actual, const DecodedImage& expected) {
  // The sizes must match before the loop, which reads both pictures at the same coordinates.
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  int differing = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      // The count goes up for each difference, but only the first five are reported singly: 7
      // differing pixels give five messages and a total of 7.
      if (actual.at(x, y) != expected.at(x, y) && ++differing <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << actual.at(x, y)
                      << ", expected " << expected.at(x, y);
      }
    }
  }
  EXPECT_EQ(differing, 0) << "pixels differ";
}

// The rectangle must lie inside the picture. Pixel access does not check its bounds, so in a
// picture 10 wide, column 10 of row 0 would silently read the first pixel of row 1.
DecodedImage crop(const DecodedImage& image, int left, int top, int width, int height) {
  DecodedImage part;
  part.width = width;
  part.height = height;
  part.bitsPerPixel = image.bitsPerPixel;
  part.paletteEntries = image.paletteEntries;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) part.pixels.push_back(image.at(x, y));
  }
  return part;
}

}  // namespace zalvek::picturetest
