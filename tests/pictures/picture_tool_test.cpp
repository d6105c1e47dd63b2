// The picture tool's readers and writers on small made-up pictures, read back with the tests'
// own Windows decoders and with Qt; odd sizes exercise the row padding that the real pictures
// never need.
#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/pictures/tool/BmpWriter.h"
#include "resources/pictures/tool/IcoWriter.h"
#include "resources/pictures/tool/PngWriter.h"
#include "resources/pictures/tool/Raster.h"
#include "resources/pictures/tool/SvgIcon.h"
#include "resources/pictures/tool/XpmReader.h"
#include "tests/pictures/PictureChecks.h"
#include "tests/pictures/PngReader.h"
#include "tests/pictures/WindowsBitmapDecoder.h"

namespace zalvek::picturetest {
namespace {

using picturetool::Raster;

// A picture of 16-colour palette entries with a transparent corner, of any size.
Raster paletteRaster(int width, int height) {
  static const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                          0xFFFFFFFF, 0xFF808080, 0xFF000000, 0xFFC0C0C0};
  Raster r(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) r.set(x, y, colours[(x * 3 + y * 5) % 8]);
  }
  r.set(width - 1, 0, 0);
  return r;
}

DecodedImage asDecoded(const Raster& r) {
  DecodedImage d;
  d.width = r.width;
  d.height = r.height;
  d.pixels = r.pixels;
  return d;
}

std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no failure";
}

TEST(PictureToolWriters, RoundTripOddSizesThroughTheDecoders) {
  for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {13, 7}, {31, 2}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Raster r = paletteRaster(w, h);
    // A plain bitmap has no mask: the transparent pixel is written black.
    DecodedImage opaque = asDecoded(r);
    opaque.pixels[static_cast<std::size_t>(w - 1)] = 0xFF000000;
    expectSamePixels(decodeBmp(picturetool::bmp24(r)), opaque);
    expectSamePixels(decodeBmp(picturetool::bmp16Colours(r)), opaque);

    const DecodedImage mask = decodeBmp(picturetool::bmpMask(r));
    EXPECT_EQ(mask.rgb(w - 1, 0), 0xFFFFFFu);
    if (w > 1) {
      EXPECT_EQ(mask.rgb(0, 0), 0u);
    }

    const std::vector<IconImage> ico = decodeIco(picturetool::ico16Colours({r, r}));
    ASSERT_EQ(ico.size(), 2u);
    expectSamePixels(ico[1].image, asDecoded(r));

    expectSamePixels(decodePng(picturetool::pngRgba(r)), asDecoded(r));
  }
}

TEST(PictureToolWriters, RefuseColoursOutsideThe16ColourPalette) {
  Raster r = paletteRaster(4, 4);
  r.set(2, 1, 0xFF123456);
  EXPECT_EQ(failureOf([&] { picturetool::bmp16Colours(r); }),
            "colour #123456 at 2,1 is not one of the 16 colours");
  EXPECT_NE(failureOf([&] { picturetool::ico16Colours({r}); }), "no failure");
  EXPECT_NO_THROW(picturetool::bmp24(r));
}

TEST(PictureToolXpm, ReadsColoursAndTransparency) {
  const Raster r = picturetool::parseXpm(R"~(/* XPM */
static const char* const x[] = {
"3 2 3 1",
". c None",
"a c #FF0000",
"b c #0000ff",
"a.b",
"bba"
};)~",
                                         "x");
  ASSERT_EQ(r.width, 3);
  ASSERT_EQ(r.height, 2);
  EXPECT_EQ(r.pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF,
                                                  0xFFFF0000}));
}

TEST(PictureToolXpm, NamesTheFaultInABrokenMap) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"("2 1 1 1" "a c #000000" "ab")", "x: unknown colour key 'b' in row 0"},
      {R"("2 1 1 1" "a c #000000" "aaa")", "x: row 0 has 3 characters, expected 2"},
      {R"("2 2 1 1" "a c #000000" "aa")", "x: expected 1 colours and 2 rows"},
      {R"("1 1 1 1" "a c red" "a")", "x: colour must be #RRGGBB or None: red"},
      {R"("1 1 2 1" "a c #000000" "a c None" "a")", "x: colour key 'a' defined twice"},
      {R"("1 x 1 1")", "x: bad XPM header: 1 x 1 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureOf([&] { picturetool::parseXpm(c.text, "x"); }), c.message) << c.text;
  }
}

QByteArray svg(const std::string& body) {
  return QByteArray::fromStdString(
      R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8">)~" + body + "</svg>");
}

// Qt renders; what is ours is the scaling of the view box to the size asked for and the
// straight-alpha pixels handed on to the writers.
TEST(PictureToolSvg, ScalesTheViewBoxToTheSizeWithStraightAlphaAtTheEdges) {
  // The left half filled; a rectangle edge through the middle of a column gives half alpha.
  const Raster half =
      picturetool::SvgIcon::parse(svg(R"~(<rect width="4.5" height="8" fill="#ff0000"/>)~"), "t")
          .render(8);
  ASSERT_EQ(half.width, 8);
  ASSERT_EQ(half.height, 8);
  EXPECT_EQ(half.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(half.at(3, 7), 0xFFFF0000u);
  EXPECT_NEAR(picturetool::alphaOf(half.at(4, 3)), 128, 2);
  EXPECT_EQ(picturetool::rgbOf(half.at(4, 3)), 0xFF0000u) << "colour left premultiplied";
  EXPECT_EQ(half.at(5, 3), 0u);

  // Twice the resolution: every unit is two pixels.
  const Raster doubled =
      picturetool::SvgIcon::parse(svg(R"~(<rect x="2" y="2" width="2" height="2"/>)~"), "t")
          .render(16);
  ASSERT_EQ(doubled.width, 16);
  EXPECT_EQ(doubled.at(3, 3), 0u);
  EXPECT_EQ(doubled.at(4, 4), 0xFF000000u) << "fill defaults to black";
  EXPECT_EQ(doubled.at(7, 7), 0xFF000000u);
  EXPECT_EQ(doubled.at(8, 8), 0u);
}

TEST(PictureToolSvg, RefusesAFileThatIsNoSvgDrawing) {
  EXPECT_EQ(failureOf([] { picturetool::SvgIcon::parse("<html></html>", "t"); }),
            "t: not an SVG drawing");
  EXPECT_EQ(failureOf([] { picturetool::SvgIcon::parse("<svg><rect", "t"); }),
            "t: not an SVG drawing");
  EXPECT_EQ(failureOf([] { picturetool::SvgIcon::read("/nonexistent/zalvek.svg"); }),
            "/nonexistent/zalvek.svg: cannot read");
}

}  // namespace
}  // namespace zalvek::picturetest
