// The user's choices in a real registry key under HKEY_CURRENT_USER: what reads back from values
// of every type a user or an administrator may leave there, writes, and the key's name. Each test
// has a key of its own, removed at the end.

#include <windows.h>
//
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Win32SettingsStore.h"
#include "window/Choices.h"

namespace zalvek {
namespace {

class Win32SettingsStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, subKey.c_str()); }

  // Sets a value of any type, as regedit or a policy would.
  void setValue(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void setText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    setValue(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  void setNumber(const wchar_t* name, std::uint32_t number) {
    setValue(name, REG_DWORD, &number, sizeof number);
  }

  DWORD typeOf(const wchar_t* name) {
    DWORD type = REG_NONE;
    RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr);
    return type;
  }

  const std::wstring subKey = L"Software\\Zalvek-test-" + std::to_wstring(GetCurrentProcessId());
  Win32SettingsStore store{subKey};
  // One screen of 1280 by 1024, a window of 737 pixels within a frame of 8.
  const ChoiceLimits limits{0, 100, 737, 8, {{0, 0, 1280, 1024}}};
};

TEST_F(Win32SettingsStoreTest, NoKeyReadsAsNothingKept) {
  EXPECT_EQ(store.read("Threshold"), std::nullopt);
  EXPECT_EQ(readChoices(store, limits), UserChoices{});
}

TEST_F(Win32SettingsStoreTest, ValuesOfEveryTypeGiveWhatIsValidInThemAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void()> set;
    UserChoices read;
  };
  const std::uint64_t twelve64 = 12;
  const BYTE bytes[] = {'1', '2'};
  const wchar_t unterminated[] = {L'1', L'2'};
  const Case cases[] = {
      {"texts, as the program writes them",
       [&] {
         setText(L"Threshold", L"12");
         setText(L"Alert", L"false");
         setText(L"WindowWidth", L"640");
         setText(L"WindowLeft", L"10");
         setText(L"WindowTop", L"20");
       },
       {12, false, 640, Point{10, 20}}},
      {"numbers, as an administrator sets them",
       [&] {
         setNumber(L"Threshold", 12);
         setNumber(L"Alert", 0);
         setNumber(L"WindowLeft", static_cast<std::uint32_t>(-300));
         setNumber(L"WindowTop", 0);
       },
       {12, false, {}, Point{-300, 0}}},
      {"threshold 250", [&] { setText(L"Threshold", L"250"); }, {}},
      {"threshold abc", [&] { setText(L"Threshold", L"abc"); }, {}},
      {"threshold 250 as a number", [&] { setNumber(L"Threshold", 250); }, {}},
      {"a text without its terminating zero",
       [&] { setValue(L"Threshold", REG_SZ, unterminated, sizeof unterminated); },
       {12, {}, {}, {}}},
      {"an expandable text", [&] { setText(L"Threshold", L"12", REG_EXPAND_SZ); }, {}},
      {"bytes", [&] { setValue(L"Threshold", REG_BINARY, bytes, sizeof bytes); }, {}},
      {"a 64-bit number", [&] { setValue(L"Threshold", REG_QWORD, &twelve64, 8); }, {}},
      {"a text longer than any of the program's",
       [&] { setText(L"Threshold", std::wstring(600, L'1')); },
       {}},
      {"a place off the screen",
       [&] {
         setText(L"WindowLeft", L"5000");
         setText(L"WindowTop", L"20");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey.c_str());
    c.set();
    EXPECT_EQ(readChoices(store, limits), c.read);
  }
}

TEST_F(Win32SettingsStoreTest, WritesMakeTheKeyAndKeepOtherValues) {
  setNumber(L"WindowLeft", 3);
  ASSERT_TRUE(store.write({{"Threshold", "12"}, {"Alert", "false"}}));
  EXPECT_EQ(store.read("Threshold"), "12");
  EXPECT_EQ(store.read("Alert"), "false");
  EXPECT_EQ(store.read("WindowLeft"), "3");
  EXPECT_EQ(typeOf(L"Threshold"), static_cast<DWORD>(REG_SZ));
  // A text outside ASCII goes through whole.
  ASSERT_TRUE(store.write({{"Note", "Données"}}));
  EXPECT_EQ(store.read("Note"), "Données");
}

TEST_F(Win32SettingsStoreTest, AValueTheRegistryRefusesFailsTheWrite) {
  // Value names are limited to 16 383 characters.
  EXPECT_FALSE(store.write({{"Threshold", "12"}, {std::string(20000, 'x'), "1"}}));
  // The others are written all the same.
  EXPECT_EQ(store.read("Threshold"), "12");
}

TEST_F(Win32SettingsStoreTest, TheKeyIsNamedForTheUser) {
  EXPECT_EQ(Win32SettingsStore().place(), "HKEY_CURRENT_USER\\Software\\Zalvek");
}

}  // namespace
}  // namespace zalvek
