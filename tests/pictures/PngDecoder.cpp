/*
 * Decodes a PNG held in memory with its own chunk parser and row filters, leaving the checksum and
 * inflation to zlib. One pass over the chunks checks them, takes the format from IHDR and gathers
 * the compressed data; the result is then inflated in one go and unfiltered row by row into ARGB
 * pixels. Each fault leaves through require as an exception, so no partly decoded picture is
 * returned.
 */
#include "tests/pictures/PngDecoder.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace zalvek::picturetest {

namespace {

void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("PNG: " + what);
}

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  require(at + 4 <= b.size(), "truncated");
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// Picks whichever of left, above and upper left is nearest to a + b - c, with ties going in that
// order. For 10, 20 and 15 the estimate is 15, so c is chosen.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

DecodedImage decodePng(const std::vector<std::uint8_t>& file) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  require(file.size() >= 8 && std::equal(signature, signature + 8, file.begin()), "no signature");
  DecodedImage image;
  int channels = 0;
  std::vector<std::uint8_t> packed;
  bool ended = false;
  std::size_t at = 8;
  while (!ended) {
    const std::uint32_t length = be32(file, at);
    // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each. This has to hold
    // before the data is touched.
    require(at + 12 + length <= file.size(), "chunk past the end of the file");
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint8_t* data = file.data() + at + 8;
    // The CRC covers the type and the data but not the length field, hence the start at offset 4
    // and the 4 extra bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), file.data() + at + 4, length + 4);
    require(crc == be32(file, at + 8 + length), "bad CRC in " + type);
    if (at == 8) require(type == "IHDR" && length == 13, "IHDR does not come first");
    if (type == "IHDR") {
      image.width = static_cast<int>(be32(file, at + 8));
      image.height = static_cast<int>(be32(file, at + 12));
      // A size above the range of int turns negative in the cast and is refused here as well.
      require(image.width > 0 && image.height > 0, "empty picture");
      require(data[8] == 8, "not 8 bits per channel");
      require(data[9] == 6 || data[9] == 2, "not RGBA or RGB");
      require(data[10] == 0 && data[11] == 0 && data[12] == 0, "unknown method or interlaced");
      channels = data[9] == 6 ? 4 : 3;
      image.bitsPerPixel = 8 * channels;
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, cut anywhere, so they are joined before
      // inflating.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    } else {
      // A lower-case first letter marks a chunk that decoders may skip: gAMA passes, whereas PLTE
      // throws.
      require((type[0] & 0x20) != 0, "unknown critical chunk " + type);
    }
    at += 12 + length;
  }
  require(at == file.size(), "bytes after IEND");

  const std::size_t rowBytes =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(channels);
  // Every row is preceded by its filter byte, so a 2 by 2 RGBA picture needs (8 + 1) * 2 = 18
  // bytes.
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(image.height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  require(
      uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) == Z_OK,
      "image data does not inflate to the picture's size");
  // Data too long for the buffer already fails in uncompress; data too short succeeds there and is
  // caught only by this comparison.
  require(rawSize == raw.size(), "image data shorter than the picture");

  // The filters treat the row above the first as zeros.
  std::vector<std::uint8_t> previous(rowBytes, 0);
  std::vector<std::uint8_t> row(rowBytes);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* in = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
    const std::uint8_t filter = in[0];
    require(filter <= 4, "unknown filter");
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // The same channel of the pixel to the left, already unfiltered, so bytes must be restored
      // from left to right.
      const int a =
          i >= static_cast<std::size_t>(channels) ? row[i - static_cast<std::size_t>(channels)] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<std::size_t>(channels)
                        ? previous[i - static_cast<std::size_t>(channels)]
                        : 0;
      const int predictor = filter == 0   ? 0
                            : filter == 1 ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                                          : paeth(a, b, c);
      // The sum wraps modulo 256, as the filters require: 200 + 100 gives 44.
      row[i] = static_cast<std::uint8_t>(in[1 + i] + predictor);
    }
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p =
          row.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
      const std::uint32_t alpha = channels == 4 ? p[3] : 0xFFu;
      image.pixels.push_back(alpha << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                             static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
    }
    // The next row predicts from restored bytes, not from the filtered ones.
    previous = row;
  }
  return image;
}

}  // namespace zalvek::picturetest
