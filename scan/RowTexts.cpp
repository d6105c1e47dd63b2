/*
 * Builds the pieces of text that make up a drive's row. The pieces of a comment must be joined as
 * sizes, kind, then volume label, because a parenthesis opened by one piece may be closed by a
 * later one.
 */
#include "scan/RowTexts.h"

#include "scan/NumberText.h"
#include "scan/SizeText.h"

namespace zalvek {

std::string_view kindSuffix(DriveKind driveKind) {
  switch (driveKind) {
    case DriveKind::Fixed:
      return " (Local -";
    case DriveKind::Remote:
      return " (Réseau -";
    case DriveKind::CdRom:
      return " (CD-ROM)";
    default:
      return {};
  }
}

std::string rateText(std::int32_t freeRate) {
  return integerText(freeRate) + "%libre";
}

std::string volumeLabelText(std::string label) {
  constexpr std::size_t maxCharacters = 256;
  std::size_t end = label.find('\0');
  if (end == std::string::npos) end = label.size();
  // Count characters, not bytes, so that a multi-byte character is never cut in two.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < end; ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and start no character, so a two-byte é
    // counts once.
    if ((static_cast<unsigned char>(label[i]) & 0xC0) == 0x80) continue;
    // Reached only at the first byte of a 257th character, so a label of exactly 256 stays whole.
    if (characters == maxCharacters) {
      end = i;
      break;
    }
    ++characters;
  }
  label.resize(end);
  return label;
}

std::string freeAndTotalText(Fixed4 freeBytes, Fixed4 totalBytes, std::string_view separator) {
  return sizeText(freeBytes, "octets) sur ", separator) +
         sizeText(totalBytes, "octets)", separator);
}

}  // namespace zalvek
