/*
 * Checks the two string functions that make readable names, one from the source of a network mount
 * and one from a name escaped by udev. Text that fits no known form comes back unchanged.
 */
#include "platform/linux/VolumeLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace zalvek {
namespace {

TEST(ShareNameTest, NamesTheShareOfANetworkSource) {
  const struct {
    std::string source;
    std::string name;
  } cases[] = {
      {"//nas/photos", "photos"},
      {"//nas/photos/2024/ete", "photos"},
      {"//nas", "//nas"},
      {"nas:/export/data", "data"},
      {"nas:/export/data/", "data"},
      {"nas:/", "nas"},
      {"anne@host:/home/anne", "anne"},
      {"10.0.0.1:6789:/", "10.0.0.1:6789"},
      {"hostshare", "hostshare"},
      {"anne@host:", "anne@host:"},
  };
  for (const auto& c : cases) EXPECT_EQ(shareName(c.source), c.name) << c.source;
}

// Decoding is a single pass: \x5cx41 becomes \x41 and is not decoded again to "A".
TEST(UnescapeUdevNameTest, UndoesHexEscapes) {
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"Mon\\x20disque", "Mon disque"},
      {"a\\x2fb", "a/b"},
      {"Donn\xc3\xa9"
       "es",
       "Donn\xc3\xa9"
       "es"},
      {"\\x5cx41", "\\x41"},
      {"bad\\xg1", "bad\\xg1"},
      {"short\\x4", "short\\x4"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(unescapeUdevName(c.name), c.text) << c.name;
}

}  // namespace
}  // namespace zalvek
