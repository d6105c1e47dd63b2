#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/pictures/DecodedImage.h"

namespace zalvek::picturetest {

// PNG files read by Qt, as the Linux desktop reads them. Throws std::runtime_error with Qt's
// reason when it cannot read one. bitsPerPixel is 32 for 8-bit RGBA, 24 for 8-bit RGB and the
// depth Qt gives anything else.
DecodedImage readPng(const std::string& path);
DecodedImage decodePng(const std::vector<std::uint8_t>& file);

// Any picture Qt read, with fully transparent pixels made 0 as our decoders give them.
DecodedImage fromQt(const QImage& image);

}  // namespace zalvek::picturetest
