/*
 * Encodes the parts of a Windows bitmap that follow the file header: the info header, the
 * palettes, and pixel rows of 24, 4 or 1 bits per pixel. The row functions start from a
 * zero-filled buffer, store the bottom row first and space the rows by rowBytes(). The 4-bit and
 * 1-bit rows hold palette indexes, so their encoders and the palette writers must keep the same
 * colour order.
 */
#include "Dib.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "Vga16Palette.h"

namespace zalvek::picturetool::dib {

namespace {

// 96 dots per inch, as pixels per metre.
constexpr std::uint32_t pixelsPerMetre = 3780;

std::string hexColour(std::uint32_t rgb) {
  // Holds '#', six digits and the terminating null. The mask below drops alpha, which would
  // otherwise need two more digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return text;
}

}  // namespace

// The height is written as given, so a caller can state one that differs from the picture's, as
// the icon format does to count the mask rows too.
void writeInfoHeader(ByteWriter& out, int width, int storedHeight, unsigned bitsPerPixel,
                     std::uint32_t imageBytes, unsigned paletteEntries) {
  out.le32(infoHeaderSize);
  out.le32(static_cast<std::uint32_t>(width));
  out.le32(static_cast<std::uint32_t>(storedHeight));
  out.le16(1);  // planes
  out.le16(bitsPerPixel);
  out.le32(0);  // BI_RGB, no compression
  out.le32(imageBytes);
  out.le32(pixelsPerMetre);
  out.le32(pixelsPerMetre);
  out.le32(paletteEntries);
  out.le32(0);  // all colours important
}

// Index 0 is black and index 1 white, to match maskRows(), which sets a bit where the picture is
// transparent.
void writeMaskPalette(ByteWriter& out) {
  out.le32(0x00000000);
  out.le32(0x00FFFFFF);
}

void writeVga16Palette(ByteWriter& out) {
  for (std::uint32_t rgb : vga16Palette) out.le32(rgb);  // stored as B, G, R, 0
}

// Rounds a row up to whole groups of four bytes, as the format requires: 5 pixels of 24 bits are
// 120 bits, and (120 + 31) / 32 * 4 = 16 bytes.
std::uint32_t rowBytes(int width, unsigned bitsPerPixel) {
  const std::uint32_t bits = static_cast<std::uint32_t>(width) * bitsPerPixel;
  return (bits + 31) / 32 * 4;
}

std::vector<std::uint8_t> rgb24Rows(const Raster& raster) {
  const std::uint32_t stride = rowBytes(raster.width, 24);
  std::vector<std::uint8_t> out(stride * static_cast<std::uint32_t>(raster.height), 0);
  for (int y = 0; y < raster.height; ++y) {
    // Turns the picture over: in a raster 16 high, y = 0 is written to stored row 15.
    std::uint8_t* row = out.data() + stride * static_cast<std::uint32_t>(raster.height - 1 - y);
    for (int x = 0; x < raster.width; ++x) {
      // These rows have no alpha, so a transparent pixel becomes black. The bytes go out as blue,
      // green, red.
      const std::uint32_t argb = raster.opaqueAt(x, y) ? raster.at(x, y) : 0;
      row[3 * x + 0] = static_cast<std::uint8_t>(argb & 0xFF);
      row[3 * x + 1] = static_cast<std::uint8_t>((argb >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<std::uint8_t>((argb >> 16) & 0xFF);
    }
  }
  return out;
}

std::vector<std::uint8_t> vga16Rows(const Raster& raster) {
  const std::uint32_t stride = rowBytes(raster.width, 4);
  std::vector<std::uint8_t> out(stride * static_cast<std::uint32_t>(raster.height), 0);
  for (int y = 0; y < raster.height; ++y) {
    std::uint8_t* row = out.data() + stride * static_cast<std::uint32_t>(raster.height - 1 - y);
    for (int x = 0; x < raster.width; ++x) {
      // A transparent pixel keeps index 0. A visible colour outside the palette stops the encoding
      // with its position, instead of being replaced by a near one.
      unsigned index = 0;
      if (raster.opaqueAt(x, y)) {
        const auto found = vga16Index(raster.at(x, y));
        if (!found) {
          throw std::runtime_error("colour " + hexColour(raster.at(x, y)) + " at " +
                                   std::to_string(x) + "," + std::to_string(y) +
                                   " is not one of the 16 colours");
        }
        index = *found;
      }
      // Two pixels share a byte, the left one in the high half: x = 4 and x = 5 both go to row[2],
      // shifted by 4 and by 0.
      const auto shift = (x % 2 == 0) ? 4u : 0u;
      row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | (index << shift));
    }
  }
  return out;
}

std::vector<std::uint8_t> maskRows(const Raster& raster) {
  const std::uint32_t stride = rowBytes(raster.width, 1);
  std::vector<std::uint8_t> out(stride * static_cast<std::uint32_t>(raster.height), 0);
  for (int y = 0; y < raster.height; ++y) {
    std::uint8_t* row = out.data() + stride * static_cast<std::uint32_t>(raster.height - 1 - y);
    for (int x = 0; x < raster.width; ++x) {
      if (!raster.opaqueAt(x, y)) {
        // The leftmost of eight pixels is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in row[1].
        row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80u >> (x % 8)));
      }
    }
  }
  return out;
}

}  // namespace zalvek::picturetool::dib
