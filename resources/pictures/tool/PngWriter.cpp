#include "PngWriter.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

#include "ByteWriter.h"

namespace zalvek::picturetool {

namespace {

void writeChunk(ByteWriter& out, const std::string& type, const std::vector<std::uint8_t>& data) {
  out.be32(static_cast<std::uint32_t>(data.size()));
  ByteWriter typed;
  typed.append(type);
  typed.append(data);
  out.append(typed.bytes());
  const auto& bytes = typed.bytes();
  out.be32(static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()))));
}

std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  packed.resize(size);
  return packed;
}

}  // namespace

std::vector<std::uint8_t> pngRgba(const Raster& raster) {
  // Each row: filter byte 0 (none), then R, G, B, A per pixel.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(raster.height) *
              (1 + 4 * static_cast<std::size_t>(raster.width)));
  for (int y = 0; y < raster.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < raster.width; ++x) {
      const std::uint32_t argb = raster.at(x, y);
      raw.push_back(static_cast<std::uint8_t>(argb >> 16));
      raw.push_back(static_cast<std::uint8_t>(argb >> 8));
      raw.push_back(static_cast<std::uint8_t>(argb));
      raw.push_back(static_cast<std::uint8_t>(argb >> 24));
    }
  }

  ByteWriter header;
  header.be32(static_cast<std::uint32_t>(raster.width));
  header.be32(static_cast<std::uint32_t>(raster.height));
  header.u8(8);  // bits per channel
  header.u8(6);  // RGBA
  header.u8(0);  // deflate
  header.u8(0);  // adaptive filtering
  header.u8(0);  // no interlace

  ByteWriter out;
  out.append(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  writeChunk(out, "IHDR", header.bytes());
  writeChunk(out, "IDAT", deflate(raw));
  writeChunk(out, "IEND", {});
  return out.bytes();
}

}  // namespace zalvek::picturetool
