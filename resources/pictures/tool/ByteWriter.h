/*
 * Collects bytes in a growing vector; the wider writes go through u8() low byte first, so the
 * result doesn't depend on the machine's own byte order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zalvek::picturetool {

// Builds a file's bytes in the Windows formats' little-endian order.
class ByteWriter {
 public:
  void u8(unsigned v) { bytes_.push_back(static_cast<std::uint8_t>(v & 0xFFu)); }
  void le16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  // The low half goes first: 0x12345678 is stored as 78 56 34 12.
  void le32(std::uint32_t v) {
    le16(v & 0xFFFFu);
    le16(v >> 16);
  }
  void append(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }

  std::size_t size() const { return bytes_.size(); }
  // Refers to the writer's own buffer, so a caller that outlives the writer needs a copy.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zalvek::picturetool
