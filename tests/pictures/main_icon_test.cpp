/*
 * Checks the program icon file: its directory and bitmap headers, the colours under its masks, its
 * look, and its pixels against the pixel maps. The fixture decodes the file anew for each test, so
 * a malformed file makes decodeIco throw before a test body runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pictures/PictureChecks.h"
#include "tests/pictures/PictureFiles.h"
#include "tests/pictures/WindowsBitmapDecoder.h"
#include "tests/pictures/XpmSource.h"

namespace zalvek::picturetest {
namespace {

class MainIcon : public ::testing::Test {
 protected:
  std::vector<IconImage> images = decodeIco(readBytes(files::mainIcon));
};

TEST_F(MainIcon, HoldsA32AndA16PixelImageOf16Colours) {
  ASSERT_EQ(images.size(), 2u);
  // The order matters as well as the sizes: the 32-pixel image comes first.
  const int sizes[] = {32, 16};
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const IconImage& icon = images[i];
    EXPECT_EQ(icon.directoryWidth, sizes[i]);
    EXPECT_EQ(icon.directoryHeight, sizes[i]);
    EXPECT_EQ(icon.directoryColours, 16);
    EXPECT_EQ(icon.directoryBitCount, 4);
    EXPECT_EQ(icon.image.width, sizes[i]);
    EXPECT_EQ(icon.image.height, sizes[i]);
    EXPECT_EQ(icon.image.bitsPerPixel, 4);
    EXPECT_EQ(icon.image.paletteEntries, 16);
  }
}

TEST_F(MainIcon, ColoursUnderTheMaskAreBlackSoTheBackgroundShowsThrough) {
  for (const IconImage& icon : images) {
    // Without this, an icon with no masked pixels would pass, as the loop below would have nothing
    // to check.
    ASSERT_FALSE(icon.xorWhereMasked.empty()) << "an icon without transparent pixels";
    // The original colours are needed here, since decodeIco has already set the masked pixels of
    // image to 0.
    for (std::uint32_t rgb : icon.xorWhereMasked) ASSERT_EQ(rgb, 0u);
  }
}

TEST_F(MainIcon, DrawsTheInformationBubbleVisibleOnLightAndDark) {
  for (const IconImage& icon : images) {
    expectInformationBubble(icon.image, true);
    expectVisibleOnLightAndDark(icon.image);
  }
}

TEST_F(MainIcon, ImagesAreThePixelMapSources) {
  ASSERT_EQ(images.size(), 2u);
  expectSamePixels(images[0].image, readXpmSource(files::source("information-32.xpm")));
  expectSamePixels(images[1].image, readXpmSource(files::source("information-16.xpm")));
}

}  // namespace
}  // namespace zalvek::picturetest
