/*
 * Reads an XPM file as plain text: it collects the quoted strings, then takes them by position as
 * one header, the colour entries and the pixel rows. A missing string or an undefined pixel key
 * ends in std::out_of_range from at().
 */
#include "tests/pictures/XpmSource.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/pictures/WindowsBitmapDecoder.h"

namespace zalvek::picturetest {

DecodedImage readXpmSource(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  // The quoted lines, leaving out the comment at the top.
  std::vector<std::string> lines;
  // Each pass resumes after the closing quote, so the text between two strings is never taken for
  // one.
  for (std::size_t i = text.find("*/"); (i = text.find('"', i)) != std::string::npos;) {
    const std::size_t end = text.find('"', i + 1);
    lines.push_back(text.substr(i + 1, end - i - 1));
    i = end + 1;
  }
  DecodedImage image;
  int colours = 0;
  int cpp = 0;
  std::istringstream(lines.at(0)) >> image.width >> image.height >> colours >> cpp;
  if (cpp != 1) throw std::runtime_error(path + ": expected one character per pixel");
  std::map<char, std::uint32_t> palette;
  for (int c = 1; c <= colours; ++c) {
    const std::string& entry = lines.at(static_cast<std::size_t>(c));
    // The colour is whatever follows the last space: "a c #FF0000" gives "#FF0000", and substr(1)
    // below drops the #.
    const std::string value = entry.substr(entry.rfind(' ') + 1);
    palette[entry[0]] =
        value == "None"
            ? 0u
            : 0xFF000000u | static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
  }
  for (int y = 0; y < image.height; ++y) {
    for (char key : lines.at(static_cast<std::size_t>(1 + colours + y))) {
      image.pixels.push_back(palette.at(key));
    }
  }
  return image;
}

}  // namespace zalvek::picturetest
