/*
 * Checks the desktop PNG icons, size by size for format and look, and then against the sources
 * they come from. Small sizes must equal the hand-drawn pixel maps exactly, while large ones only
 * have to show the soft edges of a rendered drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pictures/PictureChecks.h"
#include "tests/pictures/PictureFiles.h"
#include "tests/pictures/PngReader.h"
#include "tests/pictures/WindowsBitmapDecoder.h"
#include "tests/pictures/XpmSource.h"

namespace zalvek::picturetest {
namespace {

// The parameter is the side length in pixels, which both selects the file and is the expected
// width and height.
class DesktopIcon : public ::testing::TestWithParam<int> {};

TEST_P(DesktopIcon, IsAnRgbaPngOfTheInformationBubble) {
  const int size = GetParam();
  const DecodedImage png = readPng(files::desktopPng(size));
  EXPECT_EQ(png.width, size);
  EXPECT_EQ(png.height, size);
  EXPECT_EQ(png.bitsPerPixel, 32);
  // At 48 and 64 pixels the outline and shadow are a pixel or so wide and blend into each other.
  expectInformationBubble(png, size != 48 && size != 64);
  expectVisibleOnLightAndDark(png);
}

INSTANTIATE_TEST_SUITE_P(HicolorSizes, DesktopIcon,
                         ::testing::Values(16, 24, 32, 48, 64, 128, 256));

TEST(DesktopIconSources, SmallSizesAreTheHandDrawnPixelMaps) {
  const std::vector<IconImage> ico = decodeIco(readBytes(files::mainIcon));
  // Fatal, because the lines below index both images: 0 is the 32-pixel one, 1 the 16-pixel one.
  ASSERT_EQ(ico.size(), 2u);
  expectSamePixels(readPng(files::desktopPng(32)), ico[0].image);
  expectSamePixels(readPng(files::desktopPng(16)), ico[1].image);
  expectSamePixels(readPng(files::desktopPng(24)),
                   readXpmSource(files::source("information-24.xpm")));
}

TEST(DesktopIconSources, LargeSizesAreSmoothlyRenderedFromTheSvg) {
  for (int size : {48, 64, 128, 256}) {
    const DecodedImage png = readPng(files::desktopPng(size));
    int partial = 0;
    // Counts pixels that are neither fully transparent nor fully opaque. The required number grows
    // with the size, as an outline's length does: at least 48 such pixels at size 48.
    for (std::uint32_t argb : png.pixels) partial += (argb >> 24) > 0 && (argb >> 24) < 255 ? 1 : 0;
    EXPECT_GE(partial, size) << size << ": edges are not anti-aliased";
  }
  const std::string svg = files::iconPngDir + "/scalable/apps/zalvek.svg";
  EXPECT_EQ(readBytes(svg), readBytes(files::iconSvg)) << "scalable icon differs from its source";
}

}  // namespace
}  // namespace zalvek::picturetest
