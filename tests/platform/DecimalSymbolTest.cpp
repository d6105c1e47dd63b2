#include "platform/linux/DecimalSymbol.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace zalvek {
namespace {

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// French (",") and Pashto (U+066B, two bytes in UTF-8), compiled by the build into a folder
// that LOCPATH points at, so the tests need no locale installed on the machine.
class DecimalSymbolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path locales = ZALVEK_TEST_LOCALES;
    if (!std::filesystem::exists(locales / "fr_FR.UTF-8") ||
        !std::filesystem::exists(locales / "ps_AF.UTF-8")) {
      GTEST_SKIP() << "localedef or the locale sources (package locales) are missing";
    }
    locpath_.emplace("LOCPATH", locales.string());
  }

  std::optional<ScopedEnv> locpath_;
};

TEST_F(DecimalSymbolTest, FollowsTheNumericLocaleTheEnvironmentSelects) {
  const struct {
    std::optional<std::string> all, numeric, lang;
    std::string symbol;
  } cases[] = {
      {"C", std::nullopt, std::nullopt, "."},
      {"fr_FR.UTF-8", std::nullopt, std::nullopt, ","},
      {"C", "fr_FR.UTF-8", "fr_FR.UTF-8", "."},  // LC_ALL wins
      {std::nullopt, "fr_FR.UTF-8", "C", ","},
      {std::nullopt, std::nullopt, "fr_FR.UTF-8", ","},
      {std::nullopt, "ps_AF.UTF-8", std::nullopt, "\xd9\xab"},
      {std::nullopt, std::nullopt, std::nullopt, "."},
      {"xx_XX.UTF-8", std::nullopt, std::nullopt, ""},  // cannot be loaded
  };
  for (const auto& c : cases) {
    ScopedEnv all("LC_ALL", c.all), numeric("LC_NUMERIC", c.numeric), lang("LANG", c.lang);
    EXPECT_EQ(userDecimalSymbol(), c.symbol)
        << c.all.value_or("-") << " " << c.numeric.value_or("-") << " " << c.lang.value_or("-");
  }
}

TEST_F(DecimalSymbolTest, LeavesTheProcessLocaleAlone) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  ScopedEnv all("LC_ALL", "fr_FR.UTF-8");
  EXPECT_EQ(userDecimalSymbol(), ",");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

}  // namespace
}  // namespace zalvek
