/*
 * Decodes PNGs through Qt, from a path or from memory. Both entries wrap their source in a
 * QIODevice and share read, which converts the pixels with fromQt and then sets the bit depth that
 * fromQt leaves at 0.
 */
#include "tests/pictures/PngReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <stdexcept>

namespace zalvek::picturetest {

namespace {

DecodedImage read(QIODevice& device, const std::string& name) {
  QImageReader reader(&device, "png");
  const QImage image = reader.read();
  if (image.isNull()) {
    throw std::runtime_error(name + ": " + reader.errorString().toStdString());
  }
  DecodedImage decoded = fromQt(image);
  // Qt stores RGB32 in 32 bits per pixel although it has no alpha, so its depth cannot be used for
  // that case.
  switch (image.format()) {
    case QImage::Format_ARGB32:
      decoded.bitsPerPixel = 32;
      break;
    case QImage::Format_RGB32:
      decoded.bitsPerPixel = 24;
      break;
    default:
      decoded.bitsPerPixel = image.depth();
  }
  return decoded;
}

}  // namespace

DecodedImage readPng(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(path + ": cannot open");
  return read(file, path);
}

DecodedImage decodePng(const std::vector<std::uint8_t>& file) {
  QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
  // The buffer works on bytes without owning it, so bytes must outlive the read.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return read(buffer, "PNG in memory");
}

DecodedImage fromQt(const QImage& read) {
  const QImage image = read.convertToFormat(QImage::Format_ARGB32);
  DecodedImage out;
  out.width = image.width();
  out.height = image.height();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Fully transparent pixels become 0, so colours hidden under them cannot make two pictures
      // differ.
      out.pixels.push_back(qAlpha(p) == 0 ? 0u : static_cast<std::uint32_t>(p));
    }
  }
  return out;
}

}  // namespace zalvek::picturetest
