/*
 * Assembles complete .bmp files in memory. The three public functions choose the bit depth,
 * palette size, row encoder and palette writer, and bmpFile() puts the headers, palette and rows
 * in the order the format requires. The palette size must match what the writer puts out, since
 * the pixel offset is computed from it beforehand.
 */
#include "BmpWriter.h"

#include "ByteWriter.h"
#include "Dib.h"

namespace zalvek::picturetool {

namespace {

constexpr std::uint32_t fileHeaderSize = 14;

std::vector<std::uint8_t> bmpFile(const Raster& raster, unsigned bitsPerPixel,
                                  unsigned paletteEntries, const std::vector<std::uint8_t>& rows,
                                  void (*writePalette)(ByteWriter&)) {
  // A palette entry takes 4 bytes: 16 colours give 14 + 40 + 64 = 118, and 24-bit pixels, without
  // a palette, start at 54.
  const std::uint32_t offset = fileHeaderSize + dib::infoHeaderSize + 4 * paletteEntries;
  const auto imageBytes = static_cast<std::uint32_t>(rows.size());
  ByteWriter out;
  out.u8('B');
  out.u8('M');
  out.le32(offset + imageBytes);
  out.le32(0);  // reserved
  out.le32(offset);
  // A positive height declares the rows as stored from the bottom up, which is how the dib
  // functions lay them out.
  dib::writeInfoHeader(out, raster.width, raster.height, bitsPerPixel, imageBytes, paletteEntries);
  if (writePalette != nullptr) writePalette(out);
  out.append(rows);
  return out.bytes();
}

}  // namespace

std::vector<std::uint8_t> bmp24(const Raster& raster) {
  return bmpFile(raster, 24, 0, dib::rgb24Rows(raster), nullptr);
}

std::vector<std::uint8_t> bmp16Colours(const Raster& raster) {
  return bmpFile(raster, 4, 16, dib::vga16Rows(raster), &dib::writeVga16Palette);
}

std::vector<std::uint8_t> bmpMask(const Raster& raster) {
  return bmpFile(raster, 1, 2, dib::maskRows(raster), &dib::writeMaskPalette);
}

}  // namespace zalvek::picturetool
