/*
 * Pins down how a tray icon component turns property writes and window messages into notification
 * area calls, with the simulated backend recording those calls instead of a real shell. Writes to
 * the properties refill a record that goes out as Add, Modify or Delete, and mouse messages come
 * back as events or a popup menu. Two ways of delivery matter throughout: sendMessage is handled
 * before it returns, while posted messages and simulated mouse input wait until the loop runs.
 * Tests that need several independent call histories build their own backend for each case,
 * because the recorded lists keep growing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Fault.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"
#include "tray/TrayIcon.h"

namespace zalvek {
namespace {

using namespace std::chrono_literals;
using Call = NotifyIconMessage;

// Builds a square picture of one ARGB colour: solid(16, c) holds 256 equal pixels. Different sizes
// or colours make pictures that compare as different.
Picture solid(int size, std::uint32_t argb) {
  return {size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), argb)};
}

// A tray icon owned by a bare component of an application on the simulated backend.
struct TrayFixture : ::testing::Test {
  // The order of these members matters: app is built on sim, form is owned by app and tray by
  // form. So sim has to be constructed first and, as members go in reverse, destroyed last.
  SimBackend sim;
  Application app{sim};
  Component* form = new Component(&app, "Form1");
  TTrayIcon* tray = new TTrayIcon(form, "TrayIcon1");
  std::vector<std::string> events;

  std::vector<Call> calls() const {
    std::vector<Call> out;
    for (const auto& c : sim.shellCalls()) out.push_back(c.message);
    return out;
  }
  // Needs at least one recorded call, since back() on an empty list is undefined. Tests that use
  // it have activated the icon before.
  const SimBackend::ShellCall& last() const { return sim.shellCalls().back(); }
  // An icon is identified by its window together with its id, and the component uses id 0.
  bool inTray() const { return sim.trayIcons().count({tray->windowHandle(), 0}) != 0; }
  // Counts refreshes already delivered as well as waiting ones, because the backend's list keeps a
  // message after the loop has handled it. Each match adds 1 through the bool.
  std::size_t refreshes() const {
    std::size_t n = 0;
    for (const auto& m : sim.postedMessages()) n += m.msg == TTrayIcon::WM_TRAYREFRESH;
    return n;
  }
  // Queues the message as the shell would, so no handler runs until the loop does.
  void mouse(unsigned mouseMessage) { sim.mouseOverIcon(tray->windowHandle(), 0, mouseMessage); }
  // A handler called with the wrong sender writes a different word, so comparing the event list
  // checks the sender too.
  void recordEvents() {
    tray->setOnClick([this](Component* s) { events.push_back(s == tray ? "click" : "click?"); });
    tray->setOnDblClick([this](Component* s) { events.push_back(s == tray ? "dbl" : "dbl?"); });
  }
};

// The message window exists from construction on, before anything is added, since the shell needs
// a window to send its mouse messages to.
TEST_F(TrayFixture, StartsWithNothingInTheNotificationArea) {
  EXPECT_FALSE(tray->active());
  EXPECT_FALSE(tray->showDesigning());
  EXPECT_TRUE(tray->icon().empty());
  EXPECT_EQ(tray->hint(), "");
  EXPECT_EQ(tray->popupMenu(), nullptr);
  EXPECT_NE(tray->windowHandle(), 0u);
  EXPECT_EQ(sim.liveMessageWindows(), 1u);
  EXPECT_EQ(tray->notifyData(), NotifyIconData{});
  EXPECT_TRUE(sim.shellCalls().empty());
  EXPECT_TRUE(sim.postedMessages().empty());
}

TEST_F(TrayFixture, ActiveAddsAndDeletesOnlyOnAChange) {
  struct Case {
    std::vector<bool> writes;
    std::vector<Call> expected;
  };
  const Case cases[] = {
      {{false}, {}},
      {{true}, {Call::Add}},
      {{true, true}, {Call::Add}},
      {{true, false}, {Call::Add, Call::Delete}},
      {{true, false, false}, {Call::Add, Call::Delete}},
      {{true, false, true}, {Call::Add, Call::Delete, Call::Add}},
  };
  for (const Case& c : cases) {
    SimBackend s;
    Application a{s};
    TTrayIcon t(&a);
    // Written while inactive, so it makes no call of its own and the list holds just what the
    // Active writes cause.
    t.setHint("x");
    // Writes of true, false, true give Add, Delete, Add, while a first write of false gives
    // nothing because the icon starts inactive.
    for (bool v : c.writes) t.setActive(v);
    std::vector<Call> got;
    for (const auto& call : s.shellCalls()) got.push_back(call.message);
    EXPECT_EQ(got, c.expected) << "writes: " << ::testing::PrintToString(c.writes);
    EXPECT_EQ(t.active(), c.writes.back());
  }
}

TEST_F(TrayFixture, AddHandsTheShellEveryFieldOfTheRecord) {
  sim.setCursorPos(Point{1, 2});
  Icon picture(&sim);
  picture.setImages({solid(32, 0xFF0000FF), solid(16, 0xFF00FF00)});
  tray->setIcon(&picture);
  tray->setHint("Zalvek disques actif");
  tray->setActive(true);
  ASSERT_EQ(calls(), (std::vector<Call>{Call::Add}));
  const NotifyIconData& d = last().data;
  // The values follow the 32-bit Windows record: six fields of four bytes and a tip of 64 bytes
  // make 88. The flags 1, 2 and 4 for message, icon and tip make 7, and the callback message is
  // WM_USER (1024) plus 1.
  EXPECT_EQ(d.cbSize, 88u);
  EXPECT_EQ(d.hWnd, tray->windowHandle());
  EXPECT_EQ(d.uID, 0u);
  EXPECT_EQ(d.uFlags, 7u);
  EXPECT_EQ(d.uCallbackMessage, 1025u);
  EXPECT_NE(d.hIcon, 0u);
  EXPECT_EQ(last().pictures, picture.images());
  EXPECT_EQ(last().tip, "Zalvek disques actif");
  // The rest of the tip must be zeros as well, so that no remains of an earlier, longer text go
  // out with the record.
  for (std::size_t i = last().tip.size(); i < d.szTip.size(); ++i) EXPECT_EQ(d.szTip[i], '\0');
  EXPECT_EQ(tray->notifyData(), d);
  EXPECT_TRUE(inTray());
}

// Three calls come about in turn: Add goes out bare and posts the refresh, the hint written before
// the loop runs sends its own Modify, and the refresh then sends another. The refresh carries no
// text itself; it shows whatever the hint is when it is handled.
TEST_F(TrayFixture, AddWithAnEmptyHintPostsARefreshThatShowsTheHintOfItsTime) {
  tray->setActive(true);
  ASSERT_EQ(sim.postedMessages().size(), 1u);
  const auto& posted = sim.postedMessages()[0];
  EXPECT_EQ(posted.window, tray->windowHandle());
  EXPECT_EQ(posted.msg, 1026u);
  EXPECT_EQ(posted.wParam, 0u);
  EXPECT_EQ(posted.lParam, 0);
  EXPECT_EQ(last().tip, "");
  EXPECT_EQ(last().data.hIcon, 0u);

  tray->setHint("plus tard");  // before the loop runs
  sim.runUntilIdle();
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add, Call::Modify, Call::Modify}));
  EXPECT_EQ(last().tip, "plus tard");

  // A hint that is there at the add: nothing posted.
  tray->setActive(false);
  // The hint is now filled, so this second Add posts nothing and the count stays at the 1 from the
  // first Add.
  tray->setActive(true);
  EXPECT_EQ(refreshes(), 1u);
}

TEST_F(TrayFixture, HintIsCutToSixtyTwoCharactersAndTheTipHoldsOneBytePerCharacter) {
  const std::string e = "\xC3\xA9";  // é, two bytes in UTF-8, 0xE9 in the tip
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string text;
    std::string hint;
    std::string tip;
  };
  // The limit counts characters, not bytes: 62 times é is 124 bytes of UTF-8 and stays whole. In
  // the euro case 61 letters and the sign make 62 characters, so the b is cut, and the three bytes
  // of the sign become the single byte 0x80. The b is a separate literal because a hex escape
  // would otherwise swallow it as another digit.
  const Case cases[] = {
      {times("a", 61), times("a", 61), times("a", 61)},
      {times("a", 62), times("a", 62), times("a", 62)},
      {times("a", 63), times("a", 62), times("a", 62)},
      {times("a", 200), times("a", 62), times("a", 62)},
      {times(e, 62), times(e, 62), times("\xE9", 62)},
      {times(e, 63), times(e, 62), times("\xE9", 62)},
      {times("a", 61) + "\xE2\x82\xAC" + "b", times("a", 61) + "\xE2\x82\xAC",
       times("a", 61) + "\x80"},
      {"Zalvek " + e + "t" + e, "Zalvek " + e + "t" + e, "Zalvek \xE9t\xE9"},
      {"\xE6\x97\xA5 disque", "\xE6\x97\xA5 disque", "? disque"},  // not in the code page
  };
  // Active first, so that each hint below produces a Modify whose tip can be read back.
  tray->setActive(true);
  for (const Case& c : cases) {
    tray->setHint(c.text);
    EXPECT_EQ(tray->hint(), c.hint) << c.text;
    EXPECT_EQ(last().message, Call::Modify);
    EXPECT_EQ(last().tip, c.tip) << c.text;
    // The terminator directly follows the text; for the longest hint that is index 62.
    EXPECT_EQ(last().data.szTip[c.tip.size()], '\0');
  }
}

TEST_F(TrayFixture, EveryHintWriteModifiesTheSameTextToo) {
  tray->setActive(true);
  tray->setHint("Zalvek");
  tray->setHint("Zalvek");
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add, Call::Modify, Call::Modify}));
}

TEST_F(TrayFixture, IconWritesCopyThePictureExceptTheComponentsOwn) {
  const std::vector<Picture> bubble = {solid(16, 0xFFFFFFFF)};
  Icon other(&sim);
  other.setImages(bubble);
  tray->setHint("x");
  tray->setActive(true);

  // Passing the component its own picture is recognised as no change and makes no call. Copying it
  // onto itself and sending a Modify would break the count below.
  tray->setIcon(&tray->icon());  // reading the property and writing it back
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add}));

  tray->setIcon(&other);
  tray->setIcon(&other);  // the same picture again: pictures are not compared
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add, Call::Modify, Call::Modify}));
  EXPECT_EQ(last().pictures, bubble);
  EXPECT_EQ(tray->icon().images(), bubble);
  EXPECT_NE(&tray->icon(), &other) << "the component keeps its own object";

  // A null icon clears the picture and keeps the entry: the shell gets a Modify with handle 0, not
  // a Delete.
  tray->setIcon(nullptr);
  EXPECT_EQ(last().message, Call::Modify);
  EXPECT_EQ(last().data.hIcon, 0u);
  EXPECT_TRUE(tray->icon().empty());
  EXPECT_TRUE(inTray()) << "the icon stays, without a picture";
}

TEST_F(TrayFixture, APictureChangedInPlaceReachesTheShellWithTheNextWrite) {
  tray->setHint("x");
  tray->setActive(true);
  // Changing the picture through the accessor bypasses setIcon, so the shell hears nothing yet.
  // The next write of a property, even the same hint again, sends the new picture along.
  tray->icon().setImages({solid(16, 0xFF123456)});
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add}));
  tray->setHint("x");
  EXPECT_EQ(last().pictures, tray->icon().images());
}

TEST_F(TrayFixture, WritesWhileInactiveWaitForTheNextAdd) {
  Icon other(&sim);
  other.setImages({solid(16, 0xFF00FFFF)});
  tray->setIcon(&other);
  tray->setHint("en attente");
  EXPECT_TRUE(sim.shellCalls().empty());
  EXPECT_EQ(tray->notifyData().tip(), "en attente") << "the record is refilled all the same";

  // The Add takes the picture and hint from the refilled record. Since the hint is not empty, no
  // refresh has to follow.
  tray->setActive(true);
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add}));
  EXPECT_EQ(last().tip, "en attente");
  EXPECT_EQ(last().pictures, other.images());
  EXPECT_EQ(refreshes(), 0u);
}

TEST_F(TrayFixture, TheShellsAnswerIsNotLookedAt) {
  tray->setHint("x");
  // With the shell refusing, Active still becomes true and the hint still sends its Modify,
  // although no icon is there.
  sim.setShellAccepts(false);
  tray->setActive(true);
  tray->setHint("y");
  EXPECT_TRUE(tray->active());
  EXPECT_FALSE(inTray());
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add, Call::Modify})) << "nothing is retried";
  sim.setShellAccepts(true);
  // Active is already true, so writing true alone would be no change and make no call. Going
  // through false is what brings a new Add once the shell accepts again.
  tray->setActive(false);
  tray->setActive(true);
  EXPECT_TRUE(inTray());
}

TEST_F(TrayFixture, MouseMessagesFromTheShellRaiseClickAndDoubleClick) {
  struct Case {
    std::vector<unsigned> shell;
    std::vector<std::string> events;
  };
  // The right button's release is absent from the silent messages because it has its own path to
  // the menu and the right click handler, tested separately.
  const Case cases[] = {
      {{wm::leftButtonDown, wm::leftButtonUp}, {"click"}},
      // Every release raises OnClick, also the one that ends a double click.
      {{wm::leftButtonDown, wm::leftButtonUp, wm::leftButtonDoubleClick, wm::leftButtonUp},
       {"click", "dbl", "click"}},
      {{wm::mouseMove, wm::rightButtonDown, wm::middleButtonDown, wm::middleButtonUp,
        wm::rightButtonDoubleClick},
       {}},
  };
  recordEvents();
  tray->setHint("x");
  tray->setActive(true);
  for (const Case& c : cases) {
    events.clear();
    for (unsigned m : c.shell) mouse(m);
    EXPECT_TRUE(events.empty()) << "the shell's messages arrive through the loop";
    sim.runUntilIdle();
    EXPECT_EQ(events, c.events);
  }
  EXPECT_TRUE(sim.menus().empty());
}

// With neither handlers nor a menu, no error box may appear and the application must not ask for
// the foreground.
TEST_F(TrayFixture, UnassignedEventsAreSkipped) {
  tray->setHint("x");
  tray->setActive(true);
  for (unsigned m : {wm::leftButtonUp, wm::leftButtonDoubleClick, wm::rightButtonUp}) mouse(m);
  sim.runUntilIdle();
  EXPECT_TRUE(sim.boxes().empty());
  EXPECT_TRUE(sim.foregroundRequests().empty());
}

// Covers the four combinations of menu and handler. With both, the menu's command runs first and
// the handler after it, with the position of the click: the pointer is read once, before the menu
// opens, so the command's move to (5, 5) does not show.
TEST_F(TrayFixture, RightClickWithAndWithoutMenuAndHandler) {
  struct Case {
    bool menu;
    bool handler;
  };
  for (const Case c :
       {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "menu " << c.menu << ", handler " << c.handler);
    SimBackend s;
    Application a{s};
    auto* owner = new Component(&a, "Form1");
    auto* menu = new PopupMenu(owner, "PopupMenu1");
    auto* item = new MenuItem(owner, "Restaurer1", *menu);
    auto* t = new TTrayIcon(owner, "TrayIcon1");
    std::vector<std::string> log;
    // The menu's command moves the pointer: the handler still gets where the click was.
    item->setOnClick([&](Component*) {
      log.push_back("command");
      s.setCursorPos(Point{5, 5});
    });
    if (c.menu) t->setPopupMenu(menu);
    if (c.handler) {
      t->setOnRightClick([&](Component* sender, MouseButton b, ShiftState shift, int x, int y) {
        EXPECT_EQ(sender, t);
        EXPECT_EQ(b, MouseButton::Right);
        EXPECT_EQ(shift, 0u);
        EXPECT_EQ((Point{x, y}), (Point{1200, 990}));
        log.push_back("handler");
      });
    }
    t->setHint("x");
    t->setActive(true);
    s.setCursorPos(Point{1200, 990});
    s.answerNextMenu({item, 200ms});
    // Handled before it returns, including the menu, so the log is complete without running the
    // loop. The answer for the menu must therefore be queued beforehand.
    s.sendMessage(t->windowHandle(), TTrayIcon::WM_TRAYNOTIFY, 0, wm::rightButtonUp);

    std::vector<std::string> expected;
    if (c.menu) expected.push_back("command");
    if (c.handler) expected.push_back("handler");
    EXPECT_EQ(log, expected);
    ASSERT_EQ(s.menus().size(), c.menu ? 1u : 0u);
    if (c.menu) {
      EXPECT_EQ(s.menus()[0].menu, menu);
      EXPECT_EQ(s.menus()[0].at, (Point{1200, 990}));
    }
    EXPECT_EQ(s.foregroundRequests().size(), c.menu ? 1u : 0u);
  }
}

// Without a menu nothing drains the queue: when sendMessage returns, the handler has run while the
// refresh and the posted function still wait. That is why the call list still holds the Add alone.
TEST_F(TrayFixture, WithoutAMenuTheRightClickHandlerRunsBeforeAnythingWaiting) {
  tray->setOnRightClick(
      [this](Component*, MouseButton, ShiftState, int, int) { events.push_back("handler"); });
  tray->setActive(true);  // empty hint: a refresh waits
  sim.post([this] { events.push_back("waiting"); });
  sim.sendMessage(tray->windowHandle(), TTrayIcon::WM_TRAYNOTIFY, 0, wm::rightButtonUp);
  EXPECT_EQ(events, (std::vector<std::string>{"handler"}));
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add}));
  sim.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"handler", "waiting"}));
}

TEST_F(TrayFixture, WithAMenuWhatWaitsRunsBeforeItOpensInFrontOfTheApplication) {
  auto* menu = new PopupMenu(form, "PopupMenu1");
  tray->setPopupMenu(menu);
  tray->setActive(true);  // empty hint: a refresh waits
  tray->setHint("plus tard");
  // Notes the counts at the moment it runs. One foreground request and no menu fix the order: ask
  // for the foreground, run what waits, then open the menu.
  sim.post([this] {
    events.push_back("waiting: foreground " + std::to_string(sim.foregroundRequests().size()) +
                     ", menus " + std::to_string(sim.menus().size()));
  });
  sim.setCursorPos(Point{640, 500});
  sim.sendMessage(tray->windowHandle(), TTrayIcon::WM_TRAYNOTIFY, 0, wm::rightButtonUp);
  EXPECT_EQ(events, (std::vector<std::string>{"waiting: foreground 1, menus 0"}));
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add, Call::Modify, Call::Modify}))
      << "the pending refresh ran nested, before the menu";
  ASSERT_EQ(sim.menus().size(), 1u);
  EXPECT_EQ(sim.menus()[0].at, (Point{640, 500}));
}

TEST_F(TrayFixture, AnUnreadablePointerPutsTheMenuAtTheScreensCorner) {
  auto* menu = new PopupMenu(form, "PopupMenu1");
  tray->setPopupMenu(menu);
  // No pointer position can be read, and the menu still opens, at (0, 0). The icon is not active
  // here either; the message alone is enough.
  sim.setCursorPos(std::nullopt);
  sim.sendMessage(tray->windowHandle(), TTrayIcon::WM_TRAYNOTIFY, 0, wm::rightButtonUp);
  ASSERT_EQ(sim.menus().size(), 1u);
  EXPECT_EQ(sim.menus()[0].at, (Point{0, 0}));
}

// The double click's fault comes first, as its message was queued first. The fault of the menu
// command is caught around the command, so it does not unwind through the right click, whose
// handler still runs. The box adds the full stop that the fault texts lack.
TEST_F(TrayFixture, FaultsOfHandlersAndMenuCommandsReachTheErrorBox) {
  auto* menu = new PopupMenu(form, "PopupMenu1");
  auto* item = new MenuItem(form, "Quitter1", *menu);
  item->setOnClick([](Component*) { throw Fault("Commande impossible"); });
  tray->setPopupMenu(menu);
  tray->setOnDblClick([](Component*) { throw Fault("Mise en page impossible"); });
  tray->setOnRightClick(
      [this](Component*, MouseButton, ShiftState, int, int) { events.push_back("handler"); });
  tray->setHint("x");
  tray->setActive(true);
  sim.answerNextMenu({item});
  mouse(wm::leftButtonDoubleClick);
  mouse(wm::rightButtonUp);
  sim.runUntilIdle();
  ASSERT_EQ(sim.boxes().size(), 2u);
  EXPECT_EQ(sim.boxes()[0].request.text, "Mise en page impossible.");
  EXPECT_EQ(sim.boxes()[1].request.text, "Commande impossible.");
  EXPECT_EQ(events, (std::vector<std::string>{"handler"}))
      << "the command is an event of its own: the right click goes on";
}

TEST_F(TrayFixture, MessageResults) {
  struct Case {
    unsigned msg;
    std::intptr_t lParam;
    std::intptr_t result;
    bool defaultProcessing;
  };
  const Case cases[] = {
      {TTrayIcon::WM_TRAYREFRESH, 0, 0, false},
      {TTrayIcon::WM_TRAYNOTIFY, wm::leftButtonUp, 0, false},
      {TTrayIcon::WM_TRAYNOTIFY, wm::leftButtonDoubleClick, 0, false},
      {TTrayIcon::WM_TRAYNOTIFY, wm::rightButtonUp, 0, false},
      {TTrayIcon::WM_TRAYNOTIFY, wm::mouseMove, 0, false},
      {TTrayIcon::WM_TRAYNOTIFY, 12345, 0, false},
      {0x0010, 0, 77, true},                      // WM_CLOSE
      {wm::user + 3, 4, 77, true},                // a private message it does not know
      {SimBackend::taskbarCreated, 0, 77, true},  // the notification area is back
  };
  // 77 differs from the 0 of handled messages, so the result alone tells whether default
  // processing was reached. The return of the notification area is passed on too, although the
  // component reacts to it.
  sim.setDefaultResult(77);
  for (const Case& c : cases) {
    const std::size_t before = sim.defaultProcessed().size();
    EXPECT_EQ(sim.sendMessage(tray->windowHandle(), c.msg, 9, c.lParam), c.result) << c.msg;
    ASSERT_EQ(sim.defaultProcessed().size(), before + (c.defaultProcessing ? 1 : 0)) << c.msg;
    if (c.defaultProcessing) {
      const auto& m = sim.defaultProcessed().back();
      EXPECT_EQ(m.window, tray->windowHandle());
      EXPECT_EQ((std::tuple{m.msg, m.wParam, m.lParam}), (std::tuple{c.msg, 9u, c.lParam}));
    }
  }
}

// In design mode ShowDesigning adds and deletes the icon, once per change. Active then merely
// decides whether picture and hint writes are sent: turning it off makes no Delete, and the next
// hint makes no Modify.
TEST_F(TrayFixture, InDesignModeShowDesigningGovernsTheIcon) {
  tray->setDesigning(true);
  tray->setActive(true);
  EXPECT_TRUE(sim.shellCalls().empty()) << "Active changes nothing in the notification area";
  tray->setShowDesigning(true);
  EXPECT_TRUE(tray->showDesigning());
  tray->setShowDesigning(true);
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add}));
  tray->setHint("modifiée");
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add, Call::Modify}));
  tray->setActive(false);
  tray->setHint("inactive");
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add, Call::Modify}))
      << "picture and hint reach the icon only while Active is True as well";
  tray->setShowDesigning(false);
  EXPECT_EQ(calls(), (std::vector<Call>{Call::Add, Call::Modify, Call::Delete}));
}

TEST_F(TrayFixture, AtRunTimeShowDesigningIsNotEvenStored) {
  tray->setShowDesigning(true);
  EXPECT_FALSE(tray->showDesigning());
  EXPECT_TRUE(sim.shellCalls().empty());
}

TEST(TrayIconLifetime, DestructionRemovesTheIconWhileItIsThere) {
  struct Case {
    bool designing;
    bool active;
    bool showDesigning;
    bool deleted;
  };
  // A Delete is expected when the icon is there: by Active at run time, by ShowDesigning in design
  // mode. So {true, true, false} expects none although Active is true.
  const Case cases[] = {
      {false, true, false, true}, {false, false, false, false}, {true, true, true, true},
      {true, true, false, false}, {true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.designing << c.active << c.showDesigning);
    SimBackend sim;
    Application app{sim};
    auto* tray = new TTrayIcon(&app);
    // Must come before the other writes: at run time setActive would add the icon and
    // setShowDesigning would be ignored.
    tray->setDesigning(c.designing);
    Icon picture(&sim);
    picture.setImages({solid(16, 0xFF000000)});
    tray->setIcon(&picture);
    tray->setHint("x");
    tray->setActive(c.active);
    tray->setShowDesigning(c.showDesigning);
    // Both values are taken before the delete, because the number of earlier calls differs between
    // cases and the window handle cannot be read from a destroyed component.
    const std::size_t before = sim.shellCalls().size();
    const WindowHandle window = tray->windowHandle();
    delete tray;
    ASSERT_EQ(sim.shellCalls().size(), before + (c.deleted ? 1 : 0));
    if (c.deleted) {
      const auto& call = sim.shellCalls().back();
      EXPECT_EQ(call.message, Call::Delete);
      EXPECT_EQ(call.data.hWnd, window);
      EXPECT_FALSE(call.pictures.empty()) << "the icon goes before its picture is freed";
    }
    EXPECT_TRUE(sim.trayIcons().empty());
    EXPECT_EQ(sim.liveMessageWindows(), 0u);
    EXPECT_EQ(sim.liveIcons(), 0u) << "the component's picture gave its handle back";
  }
}

TEST(TrayIconLifetime, ARefreshPostedToADestroyedComponentIsDropped) {
  SimBackend sim;
  Application app{sim};
  auto* tray = new TTrayIcon(&app);
  tray->setActive(true);
  delete tray;
  sim.runUntilIdle();
  // Two calls, Add and Delete. A refresh that still got through would send a Modify as the third,
  // or reach the freed component.
  ASSERT_EQ(sim.shellCalls().size(), 2u);
  EXPECT_EQ(sim.shellCalls().back().message, Call::Delete);
}

// Without an owner there is no backend to ask, so the window handle is 0. The properties and the
// record are still kept up to date.
TEST(TrayIconLifetime, OutsideAnApplicationItKeepsItsStateWithoutAShell) {
  TTrayIcon tray(nullptr);
  tray.setActive(true);
  tray.setHint("seul");
  tray.setIcon(nullptr);
  EXPECT_EQ(tray.windowHandle(), 0u);
  EXPECT_TRUE(tray.active());
  EXPECT_EQ(tray.notifyData().tip(), "seul");
}

TEST(TrayIconShellReturn, AnIconThatShouldBeThereIsAddedAgainWithItsCurrentState) {
  struct Case {
    bool designing;
    bool active;
    bool showDesigning;
    bool added;
  };
  const Case cases[] = {
      {false, true, false, true},
      {false, false, false, false},
      {true, false, true, true},
      {true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.designing << c.active << c.showDesigning);
    SimBackend sim;
    Application app{sim};
    TTrayIcon tray(&app);
    tray.setDesigning(c.designing);
    tray.setHint("avant");
    tray.setActive(c.active);
    tray.setShowDesigning(c.showDesigning);
    // Settles the first state before picture and hint change, so that the Add after the restart
    // can be told to carry the current values and not those of the first Add.
    sim.runUntilIdle();
    Icon alert(&sim);
    alert.setImages({solid(16, 0xFFFFFF00)});
    tray.setIcon(&alert);
    tray.setHint("apr\xC3\xA8s");
    // The count differs by case. An active icon at run time has made an Add and two Modify calls,
    // so 3 becomes 4; the design icon with Active false has made just its Add, so 1 becomes 2.
    const std::size_t before = sim.shellCalls().size();

    sim.restartShell();
    // The restart has emptied the area, and the component learns of it when the loop runs next.
    EXPECT_TRUE(sim.trayIcons().empty());
    sim.runUntilIdle();
    ASSERT_EQ(sim.shellCalls().size(), before + (c.added ? 1 : 0));
    if (c.added) {
      const auto& call = sim.shellCalls().back();
      EXPECT_EQ(call.message, Call::Add);
      EXPECT_EQ(call.tip, "apr\xE8s");
      EXPECT_EQ(call.pictures, alert.images());
      EXPECT_EQ(sim.trayIcons().size(), 1u);
    }
  }
}

// Each Add with an empty hint posts its own refresh, so the pair of Add and Modify appears once
// for the activation and once more after the restart.
TEST(TrayIconShellReturn, AnIconAddedBackWithoutAHintGetsItsRefreshToo) {
  SimBackend sim;
  Application app{sim};
  TTrayIcon tray(&app);
  tray.setActive(true);
  sim.runUntilIdle();
  sim.restartShell();
  sim.runUntilIdle();
  std::vector<Call> got;
  for (const auto& call : sim.shellCalls()) got.push_back(call.message);
  EXPECT_EQ(got, (std::vector<Call>{Call::Add, Call::Modify, Call::Add, Call::Modify}));
}

}  // namespace
}  // namespace zalvek
