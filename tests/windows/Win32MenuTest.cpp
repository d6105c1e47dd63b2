// The popup menu on TrackPopupMenu: what the open menu shows, read back from its window while a
// timer of the program goes on ticking inside the menu's loop, and what the keyboard chooses.

#include <windows.h>
//
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimDrives.h"
#include "platform/win32/Win32Backend.h"
#include "tests/windows/Win32Pump.h"
#include "toolkit/Application.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Timer.h"

namespace zalvek {
namespace {

using test::dropQuit;

// The menu as its window shows it.
struct OpenMenu {
  struct Item {
    std::wstring text;
    UINT state;
  };
  std::vector<Item> items;
  int defaultItem = -1;
  RECT rect{};
};

HWND menuWindow() {
  // The system's class of popup menu windows.
  HWND found = FindWindowW(L"#32768", nullptr);
  return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

OpenMenu readMenu(HWND window) {
  OpenMenu menu;
  GetWindowRect(window, &menu.rect);
  auto* native = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
  const int count = GetMenuItemCount(native);
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(native, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    menu.items.push_back({text, GetMenuState(native, static_cast<UINT>(i), MF_BYPOSITION)});
  }
  menu.defaultItem = static_cast<int>(GetMenuDefaultItem(native, TRUE, 0));
  return menu;
}

// Key presses as the keyboard gives them to the thread that has the menu.
struct Key {
  UINT msg;  // WM_KEYDOWN or WM_CHAR
  WPARAM code;
};

class Win32MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's menu: an item with an empty caption, a checked default item, an access key.
    restore.setCaption("Restaurer");
    reduce.setCaption(
        "R\xC3\xA9"
        "duire");
    activate.setCaption("Activer");
    activate.setChecked(true);
    activate.setDefault(true);
    quit.setCaption("&Quitter");
    about.setCaption("A propos de...");
    about.setEnabled(false);
    timer.setInterval(30);
  }
  void TearDown() override { dropQuit(); }

  // Opens the menu at `at`; at the timer's second tick inside the menu's loop the menu is read
  // back and `keys` are posted. Returns the item chosen.
  MenuItem* openAndPress(Point at, std::vector<Key> keys) {
    ticks = 0;
    shown = {};
    timer.setOnTimer([this, keys](Component*) {
      if (++ticks != 2) return;
      HWND window = menuWindow();
      ASSERT_NE(window, nullptr) << "no menu open";
      shown = readMenu(window);
      for (const Key& key : keys) PostMessageW(window, key.msg, key.code, 0);
    });
    timer.setEnabled(true);
    MenuItem* chosen = backend.popupMenu(menu, at);
    timer.setEnabled(false);
    return chosen;
  }

  SimDrives drives;
  Win32Backend backend{drives, [] { return std::string("."); }};
  Application app{backend};
  PopupMenu menu{&app, "PopupMenu1"};
  MenuItem restore{&app, "Restaurer1", menu};
  MenuItem reduce{&app, "Rduire1", menu};
  MenuItem activate{&app, "Activer1", menu};
  MenuItem empty{&app, "", menu};
  MenuItem quit{&app, "Quitter1", menu};
  MenuItem about{&app, "Aproposde1", menu};
  Timer timer{&app, "Timer"};
  int ticks = 0;
  OpenMenu shown;
};

TEST_F(Win32MenuTest, ShowsTheItemsAsTheyStandAtThePositionAsked) {
  const MenuItem* chosen = openAndPress({200, 150}, {{WM_KEYDOWN, VK_ESCAPE}});
  EXPECT_EQ(chosen, nullptr);
  ASSERT_EQ(shown.items.size(), 6u);
  const std::vector<std::wstring> texts{L"Restaurer", L"R\u00E9duire", L"Activer",
                                        L"",          L"&Quitter",     L"A propos de..."};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(shown.items[i].text, texts[i]) << i;
    // The item without text is an ordinary one, not a separator.
    EXPECT_FALSE(shown.items[i].state & MF_SEPARATOR) << i;
    EXPECT_EQ((shown.items[i].state & MF_CHECKED) != 0, i == 2) << i;
    EXPECT_EQ((shown.items[i].state & MF_GRAYED) != 0, i == 5) << i;
  }
  EXPECT_EQ(shown.defaultItem, 2);  // drawn in bold
  EXPECT_EQ(shown.rect.left, 200);
  EXPECT_EQ(shown.rect.top, 150);
  EXPECT_GE(ticks, 2);  // the program's timer ticked inside the menu's loop
}

TEST_F(Win32MenuTest, TheKeyboardChoosesAnItemAndEveryOpeningAnswersAgain) {
  struct Row {
    const char* what;
    std::vector<Key> keys;
    MenuItem* expected;
  };
  const std::vector<Row> rows{
      {"access key of &Quitter", {{WM_CHAR, 'q'}}, &quit},
      {"first item", {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, &restore},
      // Arrow keys pass over separators: the fourth step lands on the empty item.
      {"the empty item",
       {{WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_DOWN},
        {WM_KEYDOWN, VK_RETURN}},
       &empty},
      {"closed without a choice", {{WM_KEYDOWN, VK_ESCAPE}}, nullptr},
      // Opened right after a closing, the menu still waits for the user.
      {"access key again", {{WM_CHAR, 'Q'}}, &quit},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(openAndPress({100, 100}, row.keys), row.expected) << row.what;
    EXPECT_EQ(menuWindow(), nullptr) << row.what << ": the menu is closed";
  }
}

TEST_F(Win32MenuTest, ADisabledItemIsNotChosen) {
  about.setCaption("&A propos de...");
  EXPECT_EQ(openAndPress({100, 100}, {{WM_CHAR, 'a'}, {WM_KEYDOWN, VK_ESCAPE}}), nullptr);
}

TEST_F(Win32MenuTest, TheMenuShowsTheItemsStateOfTheMoment) {
  activate.setChecked(false);
  activate.setDefault(false);
  about.setEnabled(true);
  openAndPress({100, 100}, {{WM_KEYDOWN, VK_ESCAPE}});
  ASSERT_EQ(shown.items.size(), 6u);
  EXPECT_FALSE(shown.items[2].state & MF_CHECKED);
  EXPECT_FALSE(shown.items[5].state & MF_GRAYED);
  EXPECT_EQ(shown.defaultItem, -1);
}

}  // namespace
}  // namespace zalvek
