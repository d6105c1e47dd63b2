/*
 * Checks the conversion between UTF-8 and Windows-1252 from both sides, then ties firstCharacters
 * to it: cutting to n characters must leave text that converts to at most n bytes, even when the
 * input is malformed.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/Windows1252.h"

namespace zalvek {
namespace {

TEST(Windows1252, FromUtf8OneBytePerCharacter) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  // Literals are split where a hex digit follows an escape: "\xE9duire" unsplit would take the d
  // into the escape.
  const Case cases[] = {
      {"", ""},
      {"Zalvek disques actif", "Zalvek disques actif"},
      {"R\xC3\xA9"
       "duire",
       "R\xE9"
       "duire"},                                                               // Latin-1 range
      {"\xE2\x82\xAC \xC5\x93 \xE2\x80\x94 \xC5\xB8", "\x80 \x9C \x97 \x9F"},  // € œ — Ÿ
      {"\xE6\x97\xA5\xF0\x9F\x98\x80", "??"},  // not in the code page
      {"\xC2\x81\xC2\x9D", "\x81\x9D"},        // its undefined bytes
      {"\xC2\x80", "?"},                       // a control it lacks
      // Invalid UTF-8: each bad byte is one "?".
      {"a\xC3", "a?"},
      {"\xC3(", "?("},
      {"\xC0\xAF", "??"},            // overlong
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\x80x", "?x"},
  };
  for (const Case& c : cases) EXPECT_EQ(toWindows1252(c.utf8), c.bytes) << c.utf8;
}

TEST(Windows1252, EveryByteGoesToUtf8AndBack) {
  // Starts at 1, so the zero byte is not covered.
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(toWindows1252(fromWindows1252(byte)), byte) << b;
  }
  EXPECT_EQ(fromWindows1252("\xE9t\xE9 \x80"), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
}

TEST(Windows1252, FirstCharactersCountsAsTheConversionDoes) {
  EXPECT_EQ(firstCharacters("abc", 2), "ab");
  EXPECT_EQ(firstCharacters("abc", 5), "abc");
  EXPECT_EQ(firstCharacters("\xC3\xA9\xE2\x82\xAC"
                            "a",
                            2),
            "\xC3\xA9\xE2\x82\xAC");
  // The lone lead byte counts as one character and is kept unchanged, not replaced by "?".
  EXPECT_EQ(firstCharacters("\xC3(x", 2), "\xC3(");
  // These convert to 3 and 5 bytes, so n up to 7 also runs past both ends.
  for (const char* s : {"\xC3\xA9\xC3\xA9\xC3", "a\x80\xE2\x82\xAC\xF0\x9F\x98\x80z"}) {
    for (std::size_t n = 0; n < 8; ++n) {
      EXPECT_EQ(toWindows1252(firstCharacters(s, n)).size(), std::min(n, toWindows1252(s).size()));
    }
  }
}

}  // namespace
}  // namespace zalvek
