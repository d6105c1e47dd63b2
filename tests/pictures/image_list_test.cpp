/*
 * Checks the image list's colour bitmap and its separate 1-bit mask, first as raw files and then
 * as the pictures they form together. The fixture decodes both files anew for each test, and
 * picture() cuts out one cell and clears its masked pixels, giving the same form as decoded icons
 * and pixel maps so that they can be compared directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/pictures/PictureChecks.h"
#include "tests/pictures/PictureFiles.h"
#include "tests/pictures/WindowsBitmapDecoder.h"
#include "tests/pictures/XpmSource.h"

namespace zalvek::picturetest {
namespace {

constexpr int cell = 16;
constexpr int columns = 4;

// The bitmap and its mask as an image list holds them: a picture's pixels show where the mask
// is black (0) and the background where it is white (1).
class ImageList : public ::testing::Test {
 protected:
  DecodedImage colours = decodeBmp(readBytes(files::imageList));
  DecodedImage mask = decodeBmp(readBytes(files::imageListMask));

  DecodedImage picture(int index) const {
    // Cells are numbered row by row: index 5 is column 1 of row 1, so left and top are both 16.
    const int left = index % columns * cell;
    const int top = index / columns * cell;
    DecodedImage p = crop(colours, left, top, cell, cell);
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        if (mask.rgb(left + x, top + y) == 0xFFFFFF)
          p.pixels[static_cast<std::size_t>(y * cell + x)] = 0;
      }
    }
    return p;
  }
};

TEST_F(ImageList, IsA64By32BitmapOf24BitsWithA1BitMask) {
  EXPECT_EQ(colours.width, 64);
  EXPECT_EQ(colours.height, 32);
  EXPECT_EQ(colours.bitsPerPixel, 24);
  EXPECT_EQ(colours.paletteEntries, 0);
  EXPECT_EQ(mask.width, 64);
  EXPECT_EQ(mask.height, 32);
  EXPECT_EQ(mask.bitsPerPixel, 1);
  EXPECT_EQ(mask.paletteEntries, 2);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      const std::uint32_t m = mask.rgb(x, y);
      ASSERT_TRUE(m == 0 || m == 0xFFFFFF) << "mask palette is not black and white";
      if (m == 0xFFFFFF) {
        // Tested on the raw bitmap, because picture() clears masked pixels and would hide a stray
        // colour there.
        ASSERT_EQ(colours.rgb(x, y), 0u) << "colour under the mask at " << x << "," << y;
      }
    }
  }
}

TEST_F(ImageList, CellsAfterTheFirstTwoHoldNoPicture) {
  // A 64x32 bitmap has 4 x 2 = 8 cells, and the first two are in use. An unused cell must come out
  // fully transparent, so its mask has to be white throughout.
  for (int index = 2; index < 8; ++index) {
    const DecodedImage empty = picture(index);
    for (std::uint32_t argb : empty.pixels) ASSERT_EQ(argb, 0u) << "cell " << index;
  }
}

TEST_F(ImageList, PictureZeroIsTheProgramIconsInformationBubble) {
  const std::vector<IconImage> icon = decodeIco(readBytes(files::mainIcon));
  ASSERT_EQ(icon.size(), 2u);
  expectSamePixels(picture(0), icon[1].image);
  expectInformationBubble(picture(0), true);
}

TEST_F(ImageList, PictureOneIsTheYellowWarningTriangle) {
  expectSamePixels(picture(1), readXpmSource(files::source("alert-16.xpm")));
  expectAlertTriangle(picture(1));
  expectVisibleOnLightAndDark(picture(1));
}

}  // namespace
}  // namespace zalvek::picturetest
