#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/pictures/PictureChecks.h"
#include "tests/pictures/PictureFiles.h"
#include "tests/pictures/PngReader.h"
#include "tests/pictures/WindowsBitmapDecoder.h"

namespace zalvek::picturetest {
namespace {

// The README shows docs/pictures/preview.png; a changed picture needs a fresh copy, which
// `cmake --build <build dir> --target zalvek_update_preview` makes.
TEST(PreviewSheet, CommittedCopyShowsTheCurrentPictures) {
  if (files::previewFont.empty()) {
    GTEST_SKIP() << "the labels' font (fonts-dejavu-core) is missing, so this build's sheet "
                    "cannot match the committed one";
  }
  const DecodedImage built = readPng(files::preview);
  const DecodedImage committed = readPng(files::committedPreview);
  ASSERT_EQ(committed.width, built.width) << "docs/pictures/preview.png is out of date";
  ASSERT_EQ(committed.height, built.height) << "docs/pictures/preview.png is out of date";
  // Qt's drawing takes other code paths on other processors (vector units of other widths): the
  // anti-aliased edges of the scaled pictures may round one level apart. Any more is a change.
  std::size_t apart = 0;
  for (std::size_t i = 0; i < built.pixels.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((built.pixels[i] >> shift) & 0xFFu);
      const int b = static_cast<int>((committed.pixels[i] >> shift) & 0xFFu);
      if (std::abs(a - b) > 1) {
        ++apart;
        break;
      }
    }
  }
  EXPECT_EQ(apart, 0u) << "docs/pictures/preview.png is out of date: " << apart << " pixels differ";
}

TEST(PreviewSheet, ShowsTheEnlargedPicturesOnALightAndADarkPanel) {
  const DecodedImage sheet = readPng(files::preview);
  // The panels' backgrounds fill their top-left corners: light above, dark below.
  EXPECT_EQ(toneOf(sheet.at(2, 2)), Tone::White);
  EXPECT_EQ(toneOf(sheet.at(2, sheet.height / 2 + 2)), Tone::Black);
  // An 8x enlargement shows each source pixel as an 8x8 block: count blue blocks of the letter i.
  int blueBlocks = 0;
  for (int y = 0; y + 8 <= sheet.height; y += 1) {
    for (int x = 0; x + 8 <= sheet.width; x += 8) {
      if (toneOf(sheet.at(x, y)) != Tone::Blue) continue;
      bool block = true;
      for (int dy = 0; dy < 8 && block; ++dy) {
        for (int dx = 0; dx < 8 && block; ++dx) block = sheet.at(x + dx, y + dy) == sheet.at(x, y);
      }
      blueBlocks += block ? 1 : 0;
    }
  }
  EXPECT_GT(blueBlocks, 100) << "no enlarged pictures on the sheet";
}

}  // namespace
}  // namespace zalvek::picturetest
