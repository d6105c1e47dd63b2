/*
 * Decodes the tray palette bitmap afresh in each test and checks it in two ways. The first
 * compares its format and pixels with the XPM source; the second looks at the colours themselves,
 * so it would also notice a source and bitmap that are wrong together.
 */
#include <gtest/gtest.h>

#include "tests/pictures/PictureChecks.h"
#include "tests/pictures/PictureFiles.h"
#include "tests/pictures/WindowsBitmapDecoder.h"
#include "tests/pictures/XpmSource.h"

namespace zalvek::picturetest {
namespace {

TEST(TrayIconPalettePicture, IsA24PixelSquareOf16ColoursFromItsSource) {
  const DecodedImage bmp = decodeBmp(readBytes(files::trayPalette));
  EXPECT_EQ(bmp.width, 24);
  EXPECT_EQ(bmp.height, 24);
  EXPECT_EQ(bmp.bitsPerPixel, 4);
  EXPECT_EQ(bmp.paletteEntries, 16);
  expectSamePixels(bmp, readXpmSource(files::source("ttrayicon-24.xpm")));
}

TEST(TrayIconPalettePicture, ShowsAYellowAndWhiteLoudspeakerOnAGreyFramedSquare) {
  const DecodedImage bmp = decodeBmp(readBytes(files::trayPalette));
  for (int i = 0; i < 24; ++i) {
    // Each i gives one pixel on the top, bottom, left and right edge; corners come up twice.
    for (auto [x, y] : {std::pair{i, 0}, {i, 23}, {0, i}, {23, i}}) {
      ASSERT_EQ(bmp.rgb(x, y), 0x808080u) << "frame at " << x << "," << y;
    }
  }
  // Inside the frame and its bevel: the square's grey, the speaker's yellow, white and outline.
  int counts[7] = {};
  // Coordinates 3 to 20 leave 18 by 18 = 324 pixels to sort by tone.
  for (int y = 3; y < 21; ++y) {
    for (int x = 3; x < 21; ++x) ++counts[static_cast<int>(toneOf(bmp.at(x, y)))];
  }
  EXPECT_GE(counts[static_cast<int>(Tone::Yellow)], 10);
  EXPECT_GE(counts[static_cast<int>(Tone::White)], 10);
  EXPECT_GE(counts[static_cast<int>(Tone::Black)], 10);
  EXPECT_EQ(bmp.rgb(3, 3), 0xC0C0C0u) << "square not grey";
  EXPECT_EQ(counts[static_cast<int>(Tone::Transparent)], 0);
}

}  // namespace
}  // namespace zalvek::picturetest
