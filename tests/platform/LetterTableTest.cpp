#include "platform/linux/LetterTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "toolkit/DriveQueries.h"

namespace zalvek {
namespace {

LetterCandidate fixed(std::string mountPoint) {
  return {std::move(mountPoint), DriveKind::Fixed};
}
LetterCandidate ram(std::string mountPoint) {
  return {std::move(mountPoint), DriveKind::RamDisk};
}
LetterCandidate removable(std::string mountPoint) {
  return {std::move(mountPoint), DriveKind::Removable};
}
LetterCandidate network(std::string mountPoint) {
  return {std::move(mountPoint), DriveKind::Remote};
}

// Letter -> mount point for every letter that has a volume.
std::map<char, std::string> lettersOf(const LetterTable& table) {
  std::map<char, std::string> letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (const std::string* mountPoint = table.at(letter)) letters[letter] = *mountPoint;
  }
  return letters;
}

TEST(LetterTableTest, AtStartRootIsCAndTheOthersGoByKindThenMountPoint) {
  const std::vector<LetterCandidate> mounted = {
      ram("/tmp"),    fixed("/home"),          network("/mnt/b"), removable("/media/usb"),
      fixed("/data"), {"/", DriveKind::Fixed}, network("/mnt/a"), {"/media/cd", DriveKind::CdRom},
  };
  LetterTable table;
  table.update(mounted);
  const std::map<char, std::string> expected = {
      {'C', "/"},         {'D', "/media/usb"}, {'E', "/data"},  {'F', "/home"},
      {'G', "/media/cd"}, {'H', "/tmp"},       {'Z', "/mnt/a"}, {'Y', "/mnt/b"},
  };
  EXPECT_EQ(lettersOf(table), expected);

  // The same volumes listed in another order give the same letters.
  LetterTable again;
  again.update({mounted.rbegin(), mounted.rend()});
  EXPECT_EQ(lettersOf(again), expected);
}

TEST(LetterTableTest, VolumesKeepTheirLettersAndGetThemBackWhileFree) {
  LetterTable table;
  table.update({{"/", DriveKind::Fixed}, ram("/tmp"), fixed("/data")});
  EXPECT_EQ(lettersOf(table),
            (std::map<char, std::string>{{'C', "/"}, {'D', "/data"}, {'E', "/tmp"}}));

  // A newcomer that sorts first does not move the others.
  table.update({{"/", DriveKind::Fixed}, ram("/tmp"), fixed("/data"), fixed("/a")});
  EXPECT_EQ(lettersOf(table),
            (std::map<char, std::string>{{'C', "/"}, {'D', "/data"}, {'E', "/tmp"}, {'F', "/a"}}));

  // Unmounted: the letter is free; mounted again: it comes back.
  table.update({{"/", DriveKind::Fixed}, ram("/tmp"), fixed("/a")});
  EXPECT_EQ(table.at('D'), nullptr);
  table.update({{"/", DriveKind::Fixed}, ram("/tmp"), fixed("/a"), fixed("/data")});
  ASSERT_NE(table.at('D'), nullptr);
  EXPECT_EQ(*table.at('D'), "/data");

  // Its letter taken meanwhile: the lowest free one instead.
  table.update({{"/", DriveKind::Fixed}, ram("/tmp"), fixed("/a")});
  table.update({{"/", DriveKind::Fixed}, ram("/tmp"), fixed("/a"), fixed("/b")});
  EXPECT_EQ(*table.at('D'), "/b");
  table.update({{"/", DriveKind::Fixed}, ram("/tmp"), fixed("/a"), fixed("/b"), fixed("/data")});
  EXPECT_EQ(*table.at('G'), "/data");
}

TEST(LetterTableTest, ReturningVolumeIsServedBeforeNewcomersSeenWithIt) {
  LetterTable table;
  table.update({{"/", DriveKind::Fixed}, fixed("/z")});  // D: /z
  table.update({{"/", DriveKind::Fixed}});
  // "/a" sorts first but must not take the D: that "/z" comes back to.
  table.update({{"/", DriveKind::Fixed}, fixed("/a"), fixed("/z")});
  EXPECT_EQ(*table.at('D'), "/z");
  EXPECT_EQ(*table.at('E'), "/a");
}

TEST(LetterTableTest, NetworkVolumesTakeTheHighestFreeLetter) {
  LetterTable table;
  table.update({{"/", DriveKind::Fixed}, network("/mnt/a")});
  table.update({{"/", DriveKind::Fixed}, network("/mnt/a"), network("/mnt/b"), fixed("/data")});
  EXPECT_EQ(lettersOf(table), (std::map<char, std::string>{
                                  {'C', "/"}, {'D', "/data"}, {'Y', "/mnt/b"}, {'Z', "/mnt/a"}}));
  // Z: freed: the next network volume takes it, not a lower letter.
  table.update({{"/", DriveKind::Fixed}, network("/mnt/b"), fixed("/data")});
  table.update({{"/", DriveKind::Fixed}, network("/mnt/b"), fixed("/data"), network("/mnt/c")});
  EXPECT_EQ(*table.at('Z'), "/mnt/c");
}

TEST(LetterTableTest, BeyondTwentyFourVolumesTheRestWaitForAFreedLetter) {
  std::vector<LetterCandidate> mounted = {{"/", DriveKind::Fixed}};
  for (int i = 0; i < 26; ++i) mounted.push_back(fixed("/v" + std::to_string(10 + i)));
  LetterTable table;
  table.update(mounted);
  const auto letters = lettersOf(table);
  EXPECT_EQ(letters.size(), 24u);
  EXPECT_EQ(letters.at('D'), "/v10");
  EXPECT_EQ(letters.at('Z'), "/v32");  // /v33, /v34 and /v35 have none
  EXPECT_EQ(table.at('A'), nullptr);
  EXPECT_EQ(table.at('B'), nullptr);

  // /v10 goes: the first of those without a letter takes D:.
  mounted.erase(mounted.begin() + 1);
  table.update(mounted);
  EXPECT_EQ(*table.at('D'), "/v33");
}

TEST(LetterTableTest, NothingBehindALetterOutsideTheTableOrWithoutVolume) {
  LetterTable table;
  EXPECT_EQ(table.at('C'), nullptr);
  table.update({fixed("/data")});  // no root mounted
  EXPECT_EQ(table.at('C'), nullptr);
  EXPECT_EQ(*table.at('D'), "/data");
  EXPECT_EQ(table.at('@'), nullptr);
  EXPECT_EQ(table.at('['), nullptr);
  EXPECT_EQ(table.at('d'), nullptr);
}

}  // namespace
}  // namespace zalvek
