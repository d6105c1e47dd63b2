/*
 * Turns XPM text into a raster by position: the quoted strings are collected first, then read as
 * one header, the colour entries and the pixel rows. The header's counts decide which string plays
 * which part, so they are checked before any entry is used. Each pixel key is looked up in the
 * palette built from the colour entries, and a fault throws instead of giving a partial raster.
 */
#include "XpmReader.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zalvek::picturetool {

namespace {

// The quoted strings of the file in order, outside comments.
std::vector<std::string> quotedStrings(const std::string& text, const std::string& name) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) throw std::runtime_error(name + ": unterminated comment");
      i = end + 2;
    } else if (text[i] == '"') {
      const std::size_t end = text.find('"', i + 1);
      if (end == std::string::npos) throw std::runtime_error(name + ": unterminated string");
      out.push_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// Gives the colour as 0xAARRGGBB: " c #FF8000" becomes 0xFFFF8000, opaque, while None becomes 0,
// fully transparent.
std::uint32_t parseColour(const std::string& entry, const std::string& name) {
  std::istringstream in(entry);
  std::string key;
  std::string value;
  in >> key >> value;
  if (key != "c") throw std::runtime_error(name + ": colour entry without 'c' key: " + entry);
  if (value == "None" || value == "none") return 0;
  if (value.size() != 7 || value[0] != '#') {
    throw std::runtime_error(name + ": colour must be #RRGGBB or None: " + value);
  }
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(value.c_str() + 1, &end, 16);
  // strtoul stops at the first character that is not a hex digit, so stopping before the
  // terminator means a bad digit.
  if (*end != '\0') throw std::runtime_error(name + ": bad colour " + value);
  return 0xFF000000u | static_cast<std::uint32_t>(rgb);
}

}  // namespace

Raster parseXpm(const std::string& text, const std::string& name) {
  const std::vector<std::string> strings = quotedStrings(text, name);
  if (strings.empty()) throw std::runtime_error(name + ": no XPM header");
  std::istringstream header(strings[0]);
  int width = 0;
  int height = 0;
  int colours = 0;
  int charsPerPixel = 0;
  if (!(header >> width >> height >> colours >> charsPerPixel) || width <= 0 || height <= 0 ||
      colours <= 0 || charsPerPixel <= 0) {
    throw std::runtime_error(name + ": bad XPM header: " + strings[0]);
  }
  const auto cpp = static_cast<std::size_t>(charsPerPixel);
  // The count must match exactly: a header "16 16 3 1" needs 1 + 3 + 16 = 20 strings. This keeps
  // the indexing below in range.
  if (strings.size() != 1 + static_cast<std::size_t>(colours) + static_cast<std::size_t>(height)) {
    throw std::runtime_error(name + ": expected " + std::to_string(colours) + " colours and " +
                             std::to_string(height) + " rows");
  }
  std::map<std::string, std::uint32_t> palette;
  for (int c = 0; c < colours; ++c) {
    const std::string& entry = strings[1 + static_cast<std::size_t>(c)];
    if (entry.size() <= cpp) throw std::runtime_error(name + ": short colour entry: " + entry);
    // The key is cut by length, not at white space, since a space can itself be a key character.
    const std::string key = entry.substr(0, cpp);
    if (!palette.emplace(key, parseColour(entry.substr(cpp), name)).second) {
      throw std::runtime_error(name + ": colour key '" + key + "' defined twice");
    }
  }
  Raster raster(width, height);
  for (int y = 0; y < height; ++y) {
    const std::string& row = strings[1 + static_cast<std::size_t>(colours + y)];
    if (row.size() != cpp * static_cast<std::size_t>(width)) {
      throw std::runtime_error(name + ": row " + std::to_string(y) + " has " +
                               std::to_string(row.size()) + " characters, expected " +
                               std::to_string(cpp * static_cast<std::size_t>(width)));
    }
    for (int x = 0; x < width; ++x) {
      // With two characters per pixel, x = 3 takes characters 6 and 7; the row length check above
      // guarantees they exist.
      const std::string key = row.substr(static_cast<std::size_t>(x) * cpp, cpp);
      const auto found = palette.find(key);
      if (found == palette.end()) {
        throw std::runtime_error(name + ": unknown colour key '" + key + "' in row " +
                                 std::to_string(y));
      }
      raster.set(x, y, found->second);
    }
  }
  return raster;
}

Raster readXpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return parseXpm(text.str(), path);
}

}  // namespace zalvek::picturetool
