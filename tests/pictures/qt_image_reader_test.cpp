// The files as the Linux desktop reads them: through Qt's image readers.
#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/pictures/PictureChecks.h"
#include "tests/pictures/PictureFiles.h"
#include "tests/pictures/PngDecoder.h"
#include "tests/pictures/WindowsBitmapDecoder.h"
#include "tests/pictures/XpmSource.h"

namespace zalvek::picturetest {
namespace {

DecodedImage fromQt(const QImage& read) {
  const QImage image = read.convertToFormat(QImage::Format_ARGB32);
  DecodedImage out;
  out.width = image.width();
  out.height = image.height();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Qt keeps the colour of fully transparent pixels; the decoders make them 0.
      out.pixels.push_back(qAlpha(p) == 0 ? 0u : static_cast<std::uint32_t>(p));
    }
  }
  return out;
}

QImage readWithQt(const std::string& path, const char* format) {
  QImageReader reader(QString::fromStdString(path), format);
  QImage image = reader.read();
  EXPECT_FALSE(image.isNull()) << path << ": " << reader.errorString().toStdString();
  return image;
}

TEST(QtReadsThePictures, ProgramIconWithBothImagesAndTheirMasks) {
  QImageReader reader(QString::fromStdString(files::mainIcon), "ico");
  ASSERT_EQ(reader.imageCount(), 2);
  const std::vector<IconImage> ours = decodeIco(readBytes(files::mainIcon));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_TRUE(image.hasAlphaChannel());
    expectSamePixels(fromQt(image), ours[static_cast<std::size_t>(i)].image);
  }
}

TEST(QtReadsThePictures, BitmapsAsTheWindowsDecoderDoes) {
  for (const std::string& path : {files::imageList, files::imageListMask, files::trayPalette}) {
    SCOPED_TRACE(path);
    expectSamePixels(fromQt(readWithQt(path, "bmp")), decodeBmp(readBytes(path)));
  }
  EXPECT_EQ(readWithQt(files::imageListMask, "bmp").depth(), 1);
}

TEST(QtReadsThePictures, DesktopPngsAsTheOwnDecoderDoes) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    expectSamePixels(fromQt(readWithQt(files::desktopPng(size), "png")),
                     decodePng(readBytes(files::desktopPng(size))));
  }
}

// The pixel maps are plain XPM, so any XPM reader gives the pictures the tool drew.
TEST(QtReadsThePictures, SourcePixelMapsAreStandardXpm) {
  for (const char* name : {"information-32.xpm", "information-24.xpm", "information-16.xpm",
                           "alert-16.xpm", "ttrayicon-24.xpm"}) {
    SCOPED_TRACE(name);
    expectSamePixels(fromQt(readWithQt(files::source(name), "xpm")),
                     readXpmSource(files::source(name)));
  }
}

// The desktop scales the SVG with its own renderer; its result must match the PNGs the tool
// rendered from the same file, or the icon would change look between sizes.
TEST(QtReadsThePictures, SvgRendersLikeTheToolsPngs) {
  if (!QImageReader::supportedImageFormats().contains("svg")) {
    GTEST_SKIP() << "no SVG image plugin (libqt6svg6) installed";
  }
  for (int size : {64, 256}) {
    SCOPED_TRACE(size);
    QImageReader reader(QString::fromStdString(files::iconSvg), "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage rendered = reader.read();
    ASSERT_FALSE(rendered.isNull()) << reader.errorString().toStdString();
    const QImage qt = rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const DecodedImage ours = decodePng(readBytes(files::desktopPng(size)));
    double total = 0;
    int far = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb q = qt.pixel(x, y);  // unpremultiplied by pixel()
        const std::uint32_t o = ours.at(x, y);
        const double a1 = qAlpha(q) / 255.0;
        const double a2 = (o >> 24) / 255.0;
        double diff = std::abs(a1 - a2);
        for (int shift : {16, 8, 0}) {
          const double c1 = ((static_cast<std::uint32_t>(q) >> shift) & 0xFF) / 255.0 * a1;
          const double c2 = ((o >> shift) & 0xFF) / 255.0 * a2;
          diff = std::max(diff, std::abs(c1 - c2));
        }
        total += diff;
        far += diff > 0.5 ? 1 : 0;
      }
    }
    EXPECT_LT(total / (size * size), 0.01) << "mean difference";
    EXPECT_EQ(far, 0) << "pixels that differ by more than half";
  }
}

}  // namespace
}  // namespace zalvek::picturetest
