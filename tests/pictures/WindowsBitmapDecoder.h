#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/pictures/DecodedImage.h"

namespace zalvek::picturetest {

std::vector<std::uint8_t> readBytes(const std::string& path);

// Decodes .bmp and .ico files the way Windows reads them, checking every header field on the way
// and throwing std::runtime_error at the first one that Windows would refuse or misread.
//
// A .bmp gives its pixels opaque, palette colours looked up. An icon image gives its colour
// pixels with alpha 0 where its AND mask is set; `xorWhereMasked` collects the colour values
// under set mask bits, which Windows XORs onto the screen and so must be black.
struct IconImage {
  int directoryWidth = 0;
  int directoryHeight = 0;
  int directoryColours = 0;
  int directoryBitCount = 0;
  DecodedImage image;
  std::vector<std::uint32_t> xorWhereMasked;
  std::vector<std::uint8_t> andMask;  // 1 where transparent, rows top to bottom
};

DecodedImage decodeBmp(const std::vector<std::uint8_t>& file);
std::vector<IconImage> decodeIco(const std::vector<std::uint8_t>& file);

}  // namespace zalvek::picturetest
