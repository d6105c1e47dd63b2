#pragma once

#include <cstdint>
#include <vector>

#include "ByteWriter.h"
#include "Raster.h"

namespace zalvek::picturetool {

// Pieces of a device-independent bitmap as BMP files and icons store it: rows bottom-up, each
// padded to four bytes. Transparent pixels are written black in the colour part, the way masked
// pictures are drawn (AND with the mask, then XOR with the colours).
namespace dib {

inline constexpr std::uint32_t infoHeaderSize = 40;

// BITMAPINFOHEADER; `storedHeight` is twice the height inside icons (colours plus mask).
void writeInfoHeader(ByteWriter& out, int width, int storedHeight, unsigned bitsPerPixel,
                     std::uint32_t imageBytes, unsigned paletteEntries);

// Two-colour palette of masks: index 0 black, index 1 white.
void writeMaskPalette(ByteWriter& out);
void writeVga16Palette(ByteWriter& out);

std::uint32_t rowBytes(int width, unsigned bitsPerPixel);

std::vector<std::uint8_t> rgb24Rows(const Raster& raster);
// Throws when a visible pixel has a colour outside the 16-colour palette.
std::vector<std::uint8_t> vga16Rows(const Raster& raster);
// Bit 1 where the pixel is transparent.
std::vector<std::uint8_t> maskRows(const Raster& raster);

}  // namespace dib

}  // namespace zalvek::picturetool
