/*
 * Compares the compiled-in picture table with the icon and bitmap files, so that code drawing from
 * the table shows the same pixels as code loading the files. Each table entry is turned into a
 * DecodedImage and matched with the decoded file picture. The index limits of the image list are
 * checked too.
 */
#include "resources/pictures/Pictures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/pictures/PictureChecks.h"
#include "tests/pictures/PictureFiles.h"
#include "tests/pictures/WindowsBitmapDecoder.h"

namespace zalvek::picturetest {
namespace {

// Copies size and pixels only; bitsPerPixel and paletteEntries keep their defaults, as the table
// has no such values.
DecodedImage fromTable(const pictures::Picture& p) {
  DecodedImage image;
  image.width = p.width;
  image.height = p.height;
  image.pixels.assign(p.pixels.begin(), p.pixels.end());
  return image;
}

TEST(PicturesTable, HoldsTheSamePixelsAsTheFilesBothBackendsLoad) {
  const std::vector<IconImage> ico = decodeIco(readBytes(files::mainIcon));
  ASSERT_EQ(ico.size(), 2u);
  const DecodedImage strip = decodeBmp(readBytes(files::imageList));
  const DecodedImage mask = decodeBmp(readBytes(files::imageListMask));
  auto cell = [&](int index) {
    // Cuts from the top row of the strip, which is enough for indexes 0 and 1 used below: cell 1
    // starts at x = 16.
    DecodedImage p = crop(strip, index * 16, 0, 16, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (mask.rgb(index * 16 + x, y) != 0) p.pixels[static_cast<std::size_t>(y * 16 + x)] = 0;
      }
    }
    return p;
  };
  struct Case {
    const char* name;
    pictures::Picture picture;
    DecodedImage expected;
  };
  const Case cases[] = {
      {"program icon 32", pictures::programIcon32(), ico[0].image},
      {"program icon 16", pictures::programIcon16(), ico[1].image},
      {"normal picture", pictures::imageListPicture(pictures::normalPicture), cell(0)},
      {"alert picture", pictures::imageListPicture(pictures::alertPicture), cell(1)},
      {"tool-palette picture", pictures::trayIconPalettePicture(),
       decodeBmp(readBytes(files::trayPalette))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fatal, so that a pixel count that disagrees with width times height is reported before the
    // pixels are compared.
    ASSERT_EQ(c.picture.pixels.size(), static_cast<std::size_t>(c.picture.width) *
                                           static_cast<std::size_t>(c.picture.height));
    expectSamePixels(fromTable(c.picture), c.expected);
    for (std::uint32_t argb : c.picture.pixels) {
      // Either fully shown or exactly 0, as the backends turn them into masks.
      ASSERT_TRUE((argb >> 24) == 0xFF || argb == 0) << std::hex << argb;
    }
  }
  // Fixed spot checks, independent of the files: a transparent corner and a pixel inside the
  // letter.
  EXPECT_EQ(pictures::programIcon32().pixel(0, 0), 0u);
  EXPECT_EQ(pictures::programIcon16().pixel(7, 7), 0xFF0000FFu) << "the letter i is blue";
}

TEST(PicturesTable, ImageListHasTwoPictures) {
  EXPECT_EQ(pictures::imageListCount, 2);
  EXPECT_EQ(pictures::imageListPicture(1).width, 16);
  // The nearest invalid index on either side: 2 is one past the last picture, -1 one below the
  // first.
  EXPECT_THROW(pictures::imageListPicture(2), std::out_of_range);
  EXPECT_THROW(pictures::imageListPicture(-1), std::out_of_range);
}

}  // namespace
}  // namespace zalvek::picturetest
