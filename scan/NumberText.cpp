/*
 * Turns fixed-point and 32-bit integers into decimal text by integer arithmetic alone, so no digit
 * is lost to rounding. The caller supplies the decimal separator.
 */
#include "scan/NumberText.h"

#include <charconv>

namespace zalvek {

namespace {

template <typename Integer>
std::string digits(Integer v) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

}  // namespace

std::string Fixed4Text(Fixed4 v, std::string_view separator) {
  const bool negative = v.stored < 0;
  // Through unsigned so that the lowest Fixed4 has a magnitude too.
  const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(v.stored)
                                           : static_cast<std::uint64_t>(v.stored);
  constexpr auto scale = static_cast<std::uint64_t>(Fixed4::scale);
  std::string text = negative ? "-" : "";
  text += digits(magnitude / scale);
  std::uint64_t decimals = magnitude % scale;
  if (decimals != 0) {
    int width = 4;
    // Each trailing zero dropped narrows the field, and the padding below restores the leading
    // zeros: a remainder of 600 becomes 6 with width 2 and prints as 06.
    while (decimals % 10 == 0) {
      decimals /= 10;
      --width;
    }
    const std::string shown = digits(decimals);
    text += separator;
    text.append(static_cast<std::size_t>(width) - shown.size(), '0');
    text += shown;
  }
  return text;
}

std::string integerText(std::int32_t v) {
  return digits(v);
}

}  // namespace zalvek
