/*
 * Decodes bitmap and icon files held in memory into 0xAARRGGBB pixels, rows top to bottom. Both
 * entry points read their file header through a Reader, hand a Reader to readDibHeader for the
 * bitmap header and palette, and pass the resulting Dib to colours, which fetches the pixels by
 * offset. decodeIco then applies the 1-bit mask that follows the colour rows. Header fields must
 * be read strictly in sequence, since a Reader only moves forward. A failed check throws, so no
 * partial picture is returned.
 */
#include "tests/pictures/WindowsBitmapDecoder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zalvek::picturetest {

namespace {

// Cursor over part of a byte vector, from offset up to but not including end. It keeps a
// reference, so the vector must outlive it. Values are assembled byte by byte, which makes them
// independent of the host's byte order.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t end)
      : bytes_(bytes), pos_(offset), end_(end) {
    if (end_ > bytes_.size()) throw std::runtime_error("data runs past the end of the file");
  }
  std::uint32_t u8() {
    if (pos_ >= end_) throw std::runtime_error("truncated data");
    return bytes_[pos_++];
  }
  std::uint32_t le16() {
    // The low byte goes into a local first: the operands of | may be evaluated in either order,
    // and both calls move the position.
    const std::uint32_t lo = u8();
    return lo | u8() << 8;
  }
  std::uint32_t le32() {
    const std::uint32_t lo = le16();
    return lo | le16() << 16;
  }
  std::size_t pos() const { return pos_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_;
  std::size_t end_;
};

void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

struct Dib {
  int width = 0;
  // In an icon this counts colour rows and mask rows together.
  int storedHeight = 0;
  int bits = 0;
  std::vector<std::uint32_t> palette;
  std::size_t pixelOffset = 0;  // where the colour rows start
};

// BITMAPINFOHEADER and palette at the reader's position.
Dib readDibHeader(Reader& r) {
  Dib dib;
  require(r.le32() == 40, "header is not a BITMAPINFOHEADER");
  dib.width = static_cast<int>(r.le32());
  dib.storedHeight = static_cast<int>(static_cast<std::int32_t>(r.le32()));
  require(r.le16() == 1, "planes is not 1");
  dib.bits = static_cast<int>(r.le16());
  require(r.le32() == 0, "compressed bitmap");
  r.le32();  // image size, may be 0 for uncompressed
  // Unused, but still consumed so that the next read lands on the palette count.
  r.le32();
  r.le32();
  std::uint32_t used = r.le32();
  r.le32();
  require(dib.width > 0 && dib.storedHeight > 0, "not a bottom-up bitmap of positive size");
  require(dib.bits == 1 || dib.bits == 4 || dib.bits == 8 || dib.bits == 24, "unsupported depth");
  if (dib.bits <= 8) {
    // A count of 0 means the full palette for the depth, 16 entries at 4 bits.
    if (used == 0) used = 1u << dib.bits;
    require(used <= (1u << dib.bits), "palette larger than the depth allows");
    // Stored as blue, green, red and a spare byte, so the little-endian value is 0x00RRGGBB once
    // the top byte is masked off.
    for (std::uint32_t i = 0; i < used; ++i) dib.palette.push_back(r.le32() & 0xFFFFFFu);
  }
  dib.pixelOffset = r.pos();
  return dib;
}

// Bytes per stored row, rounded up to a multiple of four. Five pixels at 24 bits are 120 bits:
// (120 + 31) / 32 = 4 words, so 16 bytes, the last one padding.
std::size_t stride(int width, int bits) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

// Value of pixel x in a row at `row`.
std::uint32_t sample(const std::vector<std::uint8_t>& bytes, std::size_t row, int x, int bits) {
  const auto ux = static_cast<std::size_t>(x);
  switch (bits) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 is bit 5 of the second byte.
      return (bytes[row + ux / 8] >> (7 - ux % 8)) & 1u;
    case 4:
      return ux % 2 == 0 ? bytes[row + ux / 2] >> 4 : bytes[row + ux / 2] & 0xFu;
    case 8:
      return bytes[row + ux];
    default:
      return static_cast<std::uint32_t>(bytes[row + 3 * ux]) |
             static_cast<std::uint32_t>(bytes[row + 3 * ux + 1]) << 8 |
             static_cast<std::uint32_t>(bytes[row + 3 * ux + 2]) << 16;
  }
}

DecodedImage colours(const std::vector<std::uint8_t>& bytes, const Dib& dib, int height,
                     std::size_t end) {
  DecodedImage image;
  image.width = dib.width;
  image.height = height;
  image.bitsPerPixel = dib.bits;
  image.paletteEntries = static_cast<int>(dib.palette.size());
  // Checked for the whole block of rows up front, because sample does no bounds check of its own.
  require(dib.pixelOffset + stride(dib.width, dib.bits) * static_cast<std::size_t>(height) <= end,
          "pixel rows run past the end of the data");
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom to top, so y = 0 of a 32-row picture comes from stored row 31.
    const std::size_t row =
        dib.pixelOffset + stride(dib.width, dib.bits) * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < dib.width; ++x) {
      std::uint32_t v = sample(bytes, row, x, dib.bits);
      if (dib.bits <= 8) {
        require(v < dib.palette.size(), "pixel refers past the palette");
        v = dib.palette[v];
      }
      image.pixels.push_back(0xFF000000u | v);
    }
  }
  return image;
}

}  // namespace

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DecodedImage decodeBmp(const std::vector<std::uint8_t>& file) {
  Reader r(file, 0, file.size());
  require(r.u8() == 'B' && r.u8() == 'M', "no BM signature");
  require(r.le32() == file.size(), "file size field differs from the file");
  r.le32();
  const std::uint32_t offBits = r.le32();
  const Dib dib = readDibHeader(r);
  require(offBits == dib.pixelOffset, "pixel offset does not follow the palette");
  return colours(file, dib, dib.storedHeight, file.size());
}

std::vector<IconImage> decodeIco(const std::vector<std::uint8_t>& file) {
  Reader r(file, 0, file.size());
  require(r.le16() == 0, "reserved field is not 0");
  require(r.le16() == 1, "not an icon resource");
  const std::uint32_t count = r.le16();
  require(count > 0, "no images");
  std::vector<IconImage> images;
  // 6 header bytes and 16 per directory entry: with two images, the data starts at byte 38 or
  // later.
  std::size_t previousEnd = 6 + 16 * count;
  for (std::uint32_t i = 0; i < count; ++i) {
    IconImage icon;
    icon.directoryWidth = static_cast<int>(r.u8());
    icon.directoryHeight = static_cast<int>(r.u8());
    icon.directoryColours = static_cast<int>(r.u8());
    require(r.u8() == 0, "reserved byte is not 0");
    require(r.le16() == 1, "directory planes is not 1");
    icon.directoryBitCount = static_cast<int>(r.le16());
    const std::uint32_t size = r.le32();
    const std::uint32_t offset = r.le32();
    require(offset >= previousEnd, "image data overlaps the directory or the previous image");
    require(static_cast<std::size_t>(offset) + size <= file.size(), "image past the end of file");
    previousEnd = offset + size;

    // A second Reader, bounded to this image, leaves r at the next directory entry.
    Reader dibReader(file, offset, offset + size);
    const Dib dib = readDibHeader(dibReader);
    require(dib.storedHeight % 2 == 0, "icon height is not colours plus mask");
    const int height = dib.storedHeight / 2;
    // A directory side is a single byte, so 256 is written as 0.
    require(dib.width == (icon.directoryWidth == 0 ? 256 : icon.directoryWidth) &&
                height == (icon.directoryHeight == 0 ? 256 : icon.directoryHeight),
            "directory size differs from the bitmap");
    icon.image = colours(file, dib, height, offset + size);
    const std::size_t maskStart =
        dib.pixelOffset + stride(dib.width, dib.bits) * static_cast<std::size_t>(height);
    // A 32x32 image at 4 bits with 16 palette entries takes 40 + 64 + 512 + 128 = 744 bytes. The
    // check also keeps the mask reads below in bounds.
    require(maskStart + stride(dib.width, 1) * static_cast<std::size_t>(height) ==
                static_cast<std::size_t>(offset) + size,
            "AND mask does not end the image data");
    for (int y = 0; y < height; ++y) {
      const std::size_t row =
          maskStart + stride(dib.width, 1) * static_cast<std::size_t>(height - 1 - y);
      for (int x = 0; x < dib.width; ++x) {
        const std::uint32_t transparent = sample(file, row, x, 1);
        icon.andMask.push_back(static_cast<std::uint8_t>(transparent));
        std::uint32_t& pixel =
            icon.image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(dib.width) +
                              static_cast<std::size_t>(x)];
        if (transparent != 0) {
          // Recorded before the pixel is cleared, which loses the colour.
          icon.xorWhereMasked.push_back(pixel & 0xFFFFFFu);
          pixel = 0;
        }
      }
    }
    images.push_back(std::move(icon));
  }
  return images;
}

}  // namespace zalvek::picturetest
