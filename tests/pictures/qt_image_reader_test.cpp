// The files as the Linux desktop reads them: through Qt's image readers.
#include <QImage>
#include <QImageReader>
#include <QString>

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

// A failed read is reported with Qt's reason but does not stop the test, because EXPECT is not
// fatal; the caller then gets a null image.
QImage readWithQt(const std::string& path, const char* format) {
  QImageReader reader(QString::fromStdString(path), format);
  QImage image = reader.read();
  EXPECT_FALSE(image.isNull()) << path << ": " << reader.errorString().toStdString();
  return image;
}

TEST(QtReadsThePictures, ProgramIconWithBothImagesAndTheirMasks) {
  QImageReader reader(QString::fromStdString(files::mainIcon), "ico");
  // Fatal, since the loop below relies on there being exactly two images.
  ASSERT_EQ(reader.imageCount(), 2);
  const std::vector<IconImage> ours = decodeIco(readBytes(files::mainIcon));
  for (int i = 0; i < 2; ++i) {
    // Selects the image by index, so that Qt's image i is compared with image i of our decoder.
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_TRUE(image.hasAlphaChannel());
    expectSamePixels(fromQt(image), ours[static_cast<std::size_t>(i)].image);
  }
}

TEST(QtReadsThePictures, BitmapsAsTheWindowsDecoderDoes) {
  // Two independent readers must agree on the pixels, so a mistake in our own decoder shows up
  // here as well as one in the files.
  for (const std::string& path : {files::imageList, files::imageListMask, files::trayPalette}) {
    SCOPED_TRACE(path);
    expectSamePixels(fromQt(readWithQt(path, "bmp")), decodeBmp(readBytes(path)));
  }
  // Equal pixels alone would not show the stored depth, so the mask is checked separately to be 1
  // bit per pixel.
  EXPECT_EQ(readWithQt(files::imageListMask, "bmp").depth(), 1);
}

// The pixel maps are plain XPM, so any XPM reader gives the pictures the tool drew.
TEST(QtReadsThePictures, SourcePixelMapsAreStandardXpm) {
  // Checks readXpmSource against Qt's reader too, which the other tests rely on when they compare
  // generated pictures with these sources.
  for (const char* name : {"information-32.xpm", "information-24.xpm", "information-16.xpm",
                           "alert-16.xpm", "ttrayicon-24.xpm"}) {
    SCOPED_TRACE(name);
    expectSamePixels(fromQt(readWithQt(files::source(name), "xpm")),
                     readXpmSource(files::source(name)));
  }
}

}  // namespace
}  // namespace zalvek::picturetest
