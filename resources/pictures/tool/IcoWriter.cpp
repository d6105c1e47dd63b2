/*
 * Builds a complete icon file in memory: a 6-byte header, one 16-byte directory entry per picture,
 * then the image data in the same order. The images are encoded first, because a directory entry
 * states the size and file offset of data that comes after the whole directory.
 */
#include "IcoWriter.h"

#include <stdexcept>

#include "ByteWriter.h"
#include "Dib.h"

namespace zalvek::picturetool {

std::vector<std::uint8_t> ico16Colours(const std::vector<Raster>& images) {
  std::vector<std::vector<std::uint8_t>> entries;
  for (const Raster& image : images) {
    // The directory stores width and height in one byte each, so 255 is the largest size that fits
    // there as itself.
    if (image.width > 255 || image.height > 255) {
      throw std::runtime_error("icon images above 255 pixels are not written as 16 colours");
    }
    const std::vector<std::uint8_t> colours = dib::vga16Rows(image);
    const std::vector<std::uint8_t> mask = dib::maskRows(image);
    ByteWriter entry;
    dib::writeInfoHeader(entry, image.width, 2 * image.height, 4,
                         static_cast<std::uint32_t>(colours.size() + mask.size()), 16);
    dib::writeVga16Palette(entry);
    entry.append(colours);
    entry.append(mask);
    entries.push_back(entry.bytes());
  }

  ByteWriter out;
  out.le16(0);  // reserved
  out.le16(1);  // icon, not cursor
  out.le16(static_cast<unsigned>(images.size()));
  // Image data begins right after the directory. With two pictures the first starts at 6 + 2 * 16
  // = 38 and the second at 38 plus the size of the first.
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    out.u8(static_cast<unsigned>(images[i].width));
    out.u8(static_cast<unsigned>(images[i].height));
    out.u8(16);  // colours in the palette
    out.u8(0);
    out.le16(1);  // planes
    out.le16(4);  // bits per pixel
    out.le32(static_cast<std::uint32_t>(entries[i].size()));
    out.le32(offset);
    offset += static_cast<std::uint32_t>(entries[i].size());
  }
  for (const auto& entry : entries) out.append(entry);
  return out.bytes();
}

}  // namespace zalvek::picturetool
