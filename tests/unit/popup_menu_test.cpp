/*
 * Checks popup menus on a simulated backend: the order and owner of items, clicks, timer ticks and
 * faults while a menu is in use, and the six items of the program's own menu. A test queues the
 * user's choice with answerNextMenu() before it calls popup(), since the menu has closed and the
 * click has been handled by the time popup() returns. The outcome is then read from sim.menus(),
 * sim.boxes() or the clicks list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Fault.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Timer.h"
#include "tests/support/SimProgram.h"

namespace zalvek {
namespace {

using namespace std::chrono_literals;

struct MenuFixture : ::testing::Test {
  // The order of these members matters: app is built on sim, form on app and menu on form.
  SimBackend sim;
  Application app{sim};
  Component* form = new Component(&app, "Form1");
  PopupMenu* menu = new PopupMenu(form, "PopupMenu1");
  std::vector<std::string> clicks;

  MenuItem* item(const std::string& name, const std::string& caption) {
    auto* i = new MenuItem(form, name, *menu);
    i->setCaption(caption);
    // The name is captured by value because the handler runs long after item() has returned.
    i->setOnClick([this, name](Component*) { clicks.push_back(name); });
    return i;
  }
};

TEST_F(MenuFixture, ItemsKeepTheirOrderAndAreFoundByNameOnTheirOwner) {
  MenuItem* a = item("Restaurer1", "Restaurer");
  MenuItem* b = item("Quitter1", "&Quitter");
  EXPECT_EQ(menu->items(), (std::vector<MenuItem*>{a, b}));
  EXPECT_EQ(form->findComponent("Quitter1"), b);
  EXPECT_EQ(b->menu(), menu);
}

TEST_F(MenuFixture, ChosenItemIsClickedOnceTheMenuHasClosed) {
  MenuItem* quit = item("Quitter1", "&Quitter");
  item("Restaurer1", "Restaurer");
  sim.answerNextMenu({quit, 300ms});
  menu->popup(120, 80);
  ASSERT_EQ(sim.menus().size(), 1u);
  const auto& opened = sim.menus()[0];
  EXPECT_EQ(opened.menu, menu);
  EXPECT_EQ(opened.at, (Point{120, 80}));
  EXPECT_FALSE(opened.open);
  EXPECT_EQ(opened.closedAt - opened.openedAt, 300ms);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Quitter1"}));
}

TEST_F(MenuFixture, ClosingWithoutAChoiceOrOnADisabledItemClicksNothing) {
  MenuItem* off = item("Rduire1", "Réduire");
  off->setEnabled(false);
  // With no answer queued, this menu closes without a choice; the next one is answered with the
  // disabled item. Both are recorded, so the empty click list doesn't come from a menu that never
  // opened.
  menu->popup(0, 0);
  sim.answerNextMenu({off});
  menu->popup(0, 0);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(sim.menus().size(), 2u);
}

TEST_F(MenuFixture, TicksGoOnWhileTheMenuIsOpen) {
  int ticks = 0;
  auto* timer = new Timer(form, "Timer1");
  timer->setInterval(100);
  timer->setOnTimer([&](Component*) { ++ticks; });
  sim.answerNextMenu({nullptr, 1000ms});
  menu->popup(0, 0);
  // 1000 ms open at one tick per 100 ms makes 10, so the tick due just as the menu closes counts
  // too.
  EXPECT_EQ(ticks, 10);
}

TEST_F(MenuFixture, FaultInAClickHandlerGoesToTheErrorBox) {
  app.setTitle("ZALVEK");
  auto* bad = new MenuItem(form, "Aproposde1", *menu);
  // The fault must not leave popup(), or the test would end there. The box shows its text with a
  // full stop added.
  bad->setOnClick([](Component*) { throw Fault("Rien à montrer"); });
  sim.answerNextMenu({bad});
  menu->popup(0, 0);
  ASSERT_EQ(sim.boxes().size(), 1u);
  EXPECT_EQ(sim.boxes()[0].request.text, "Rien à montrer.");
  EXPECT_EQ(sim.boxes()[0].request.caption, "ZALVEK");
}

TEST_F(MenuFixture, ItemsOutlivingTheirMenuForgetIt) {
  auto* a = item("A1", "A");
  // The item belongs to form, not to the menu, so it is still valid to read after this.
  delete menu;
  EXPECT_EQ(a->menu(), nullptr);
  menu = nullptr;
}

TEST(WindowMenu, HoldsItsSixItemsInOrderWithActiverCheckedAndDefault) {
  test::SimProgram program;
  const auto& items = program.form->PopupMenu1->items();
  // Stops the test on a wrong count, as the loop below uses the item index to read the six
  // expected rows.
  ASSERT_EQ(items.size(), 6u);
  const struct {
    const char* caption;
    bool checked;
    bool isDefault;
  } expected[] = {{"Restaurer", false, false}, {"Réduire", false, false},
                  {"Activer", true, true},     {"", false, false},
                  {"&Quitter", false, false},  {"A propos de...", false, false}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i]->caption(), expected[i].caption);
    EXPECT_EQ(items[i]->checked(), expected[i].checked);
    EXPECT_EQ(items[i]->isDefault(), expected[i].isDefault);
    EXPECT_TRUE(items[i]->enabled());
  }
}

}  // namespace
}  // namespace zalvek
