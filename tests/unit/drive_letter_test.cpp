/*
 * Checks on a table of root paths that a letter followed by a colon, with or without the
 * backslash, gives that letter in upper case, and that the ASCII neighbours of both letter ranges
 * give none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "toolkit/DriveQueries.h"

namespace zalvek {
namespace {

TEST(DriveLetterOf, ReadsTheLetterBackOutOfARootPath) {
  const struct {
    std::string_view rootPath;
    std::optional<char> letter;
  } cases[] = {
      {"C:\\", 'C'},          {"Z:\\", 'Z'},
      {"a:\\", 'A'},          {"z:", 'Z'},
      {"", std::nullopt},     {"C", std::nullopt},
      {"CC\\", std::nullopt}, {"1:\\", std::nullopt},
      {"@:\\", std::nullopt}, {"[:\\", std::nullopt},
      {"`:\\", std::nullopt}, {"{:\\", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(driveLetterOf(c.rootPath), c.letter) << c.rootPath;
}

}  // namespace
}  // namespace zalvek
