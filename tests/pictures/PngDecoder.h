#pragma once

#include <cstdint>
#include <vector>

#include "tests/pictures/DecodedImage.h"

namespace zalvek::picturetest {

// Decodes an 8-bit RGBA or RGB PNG without interlacing, checking the signature, every chunk's
// CRC and the order IHDR ... IDAT ... IEND; throws std::runtime_error on the first fault.
// bitsPerPixel is 32 for RGBA and 24 for RGB.
DecodedImage decodePng(const std::vector<std::uint8_t>& file);

}  // namespace zalvek::picturetest
