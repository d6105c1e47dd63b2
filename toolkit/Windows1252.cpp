/*
 * Converts text between UTF-8 and Windows-1252 one code point at a time. Towards the code page,
 * decode() reads a character and encode() turns it into one byte; the other way, a byte is looked
 * up and appendUtf8() writes it out. firstCharacters() steps with the same decode(), so its count
 * matches the bytes toWindows1252() produces.
 */
#include "toolkit/Windows1252.h"

#include <array>
#include <cstdint>

namespace zalvek {
namespace {

// The characters of bytes 0x80 to 0x9F; the rest of the code page is Latin-1. Undefined bytes
// keep their own number.
constexpr std::array<char32_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Above 0x10FFFF, so no decoded character can equal it; encode() does not find it in the table and
// gives '?'.
constexpr char32_t invalid = 0xFFFFFFFF;

// The character at `pos`, moving `pos` past it; an invalid sequence gives `invalid` and moves
// past its first byte only.
char32_t decode(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    ++pos;
    return invalid;
  }
  if (pos + length > s.size()) {
    ++pos;
    return invalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return invalid;
    }
    c = (c << 6) | (byte(pos + i) & 0x3F);
  }
  // Refuses overlong forms, values past Unicode's end and surrogates. The bytes C0 80 decode to 0,
  // below the least value 0x80 for two bytes, so C0 is invalid; 80 is then read alone and is
  // invalid too, which makes two characters.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return invalid;
  }
  pos += length;
  return c;
}

char encode(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < high.size(); ++i) {
    if (high[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Three bytes are enough, as the largest character in the table is 0x2122. For example, 0x20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string toWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) out += encode(decode(utf8, pos));
  return out;
}

std::string_view firstCharacters(std::string_view utf8, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) decode(utf8, pos);
  return utf8.substr(0, pos);
}

std::string fromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and miss the table.
    const auto u = static_cast<unsigned char>(b);
    appendUtf8(out, u >= 0x80 && u < 0xA0 ? high[u - 0x80] : u);
  }
  return out;
}

}  // namespace zalvek
