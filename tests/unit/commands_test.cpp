#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SimProgram.h"
#include "toolkit/CheckBox.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Timer.h"
#include "toolkit/TrackBar.h"

namespace zalvek {
namespace {

using std::chrono::milliseconds;
using test::SimProgram;
using ProcessEnded = SimBackend::ProcessEnded;

enum class Command { Restaurer, Reduire, Activer, Quitter, APropos };

MenuItem* itemOf(const SimProgram& p, Command c) {
  const char* names[] = {"Restaurer1", "Rduire1", "Activer1", "Quitter1", "Aproposde1"};
  return dynamic_cast<MenuItem*>(p.form->findComponent(names[static_cast<int>(c)]));
}

constexpr Point pointer{300, 200};

// The user right-clicks the window and chooses a command from its menu.
void choose(SimProgram& p, Command c) {
  p.sim.answerNextMenu({itemOf(p, c)});
  p.sim.postInput([&p] { p.form->contextMenuByPeer(pointer); });
  p.sim.runUntilIdle();
}

// The tray icon's right click opens the same menu; it keeps answering while a box is open.
void chooseFromTray(SimProgram& p, Command c) {
  p.sim.answerNextMenu({itemOf(p, c)});
  p.form->PopupMenu1->popup(1200, 1010);
}

// The moments at which scan passes ran.
std::vector<long long> passTimes(const SimProgram& p) {
  std::vector<long long> times;
  for (const auto& t : p.sim.ticks()) {
    if (t.timer == p.form->Timer1) times.push_back(t.at.count());
  }
  return times;
}

// A program after its first pass: C: reads "50%libre", so a layout shows as "inconnu".
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    p.disk('C', 50, 100);
    p.start();
    p.sim.advance(milliseconds(1));
    ASSERT_EQ(p.rate('C').text(), "50%libre");
  }

  bool laidOutSincePass() { return p.rate('C').text() == "inconnu"; }

  SimProgram p;
};

TEST_F(Commands, ShowingAndHidingFollowTheStateTable) {
  struct Case {
    const char* name;
    std::vector<Command> commands;
    bool shown;
    bool laidOut;
  };
  const Case cases[] = {
      {"Restaurer when shown", {Command::Restaurer}, true, false},
      {"Réduire when shown", {Command::Reduire}, false, false},
      {"Restaurer when hidden", {Command::Reduire, Command::Restaurer}, true, true},
      {"Réduire when hidden", {Command::Reduire, Command::Reduire}, false, false},
      {"Restaurer twice after Réduire",
       {Command::Reduire, Command::Restaurer, Command::Restaurer},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimProgram q;
    q.disk('C', 50, 100);
    q.start();
    q.sim.advance(milliseconds(1));
    // The user has moved the window away from the centre.
    q.form->boundsChangedByUser(7, 9, q.form->width(), q.form->height());
    for (Command command : c.commands) choose(q, command);
    EXPECT_EQ(q.form->visible(), c.shown);
    EXPECT_EQ(q.form->windowState(), WindowState::Normal);
    EXPECT_EQ(q.rate('C').text(), c.laidOut ? "inconnu" : "50%libre");
    EXPECT_EQ(q.form->left(), 7);
    EXPECT_EQ(q.form->top(), 9);
    EXPECT_TRUE(q.sim.armed(*q.form->Timer1));
  }
}

TEST_F(Commands, MonitoringGoesOnWhileTheWindowIsHidden) {
  choose(p, Command::Reduire);
  p.disk('C', 25, 100);
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(passTimes(p), (std::vector<long long>{1, 5001}));
  EXPECT_EQ(p.rate('C').text(), "25%libre");
  // Shown again, the rows read "inconnu" until the next pass.
  choose(p, Command::Restaurer);
  EXPECT_EQ(p.rate('C').text(), "inconnu");
  EXPECT_EQ(p.bar('C').colour(), colours::black);
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(p.rate('C').text(), "25%libre");
}

TEST_F(Commands, ActiverPausesAtOnceAndResumesOneFullIntervalLater) {
  struct Case {
    int clicks;
    bool active;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{4, true}}) {
    SCOPED_TRACE(c.clicks);
    SimProgram q;
    q.disk('C', 50, 100);
    q.start();
    q.sim.advance(milliseconds(7300));  // between two passes: 1, 5001, next due at 10001
    for (int i = 0; i < c.clicks; ++i) choose(q, Command::Activer);
    const long long commandAt = q.sim.now().count();
    EXPECT_EQ(q.form->Timer1->enabled(), c.active);
    EXPECT_EQ(q.sim.armed(*q.form->Timer1), c.active);
    EXPECT_EQ(q.form->Activer1->checked(), c.active);
    q.disk('C', 10, 100);
    q.sim.advance(milliseconds(12000));
    if (c.active) {
      EXPECT_EQ(passTimes(q),
                (std::vector<long long>{1, 5001, commandAt + 5000, commandAt + 10000}));
      EXPECT_EQ(q.rate('C').text(), "10%libre");
    } else {
      EXPECT_EQ(passTimes(q), (std::vector<long long>{1, 5001}));
      EXPECT_EQ(q.rate('C').text(), "50%libre");  // the last pass's texts stay
    }
  }
}

TEST_F(Commands, PausedWindowShownAgainKeepsItsInitialRowsUntilResumed) {
  choose(p, Command::Activer);
  choose(p, Command::Reduire);
  choose(p, Command::Restaurer);
  p.sim.advance(milliseconds(20000));
  EXPECT_EQ(p.rate('C').text(), "inconnu");
  choose(p, Command::Activer);
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(p.rate('C').text(), "50%libre");
}

TEST_F(Commands, FailedResumeIsReportedAndMonitoringStaysPaused) {
  choose(p, Command::Activer);
  p.sim.setTimersAvailable(false);
  choose(p, Command::Activer);
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  const MessageBoxRequest& box = p.sim.boxes()[0].request;
  EXPECT_EQ(box.text, "Pas assez de timers disponibles.");
  EXPECT_EQ(box.caption, "ZALVEK");
  EXPECT_EQ(box.icon, MessageBoxIcon::Stop);
  EXPECT_FALSE(p.form->Timer1->enabled());
  EXPECT_FALSE(p.form->Activer1->checked());
  p.sim.advance(milliseconds(20000));
  EXPECT_EQ(passTimes(p), (std::vector<long long>{1}));

  // Once a timer can be had again, the next Activer resumes.
  p.sim.setTimersAvailable(true);
  const long long commandAt = p.sim.now().count();
  choose(p, Command::Activer);
  EXPECT_TRUE(p.form->Timer1->enabled());
  EXPECT_TRUE(p.form->Activer1->checked());
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(passTimes(p), (std::vector<long long>{1, commandAt + 5000}));
}

TEST_F(Commands, QuitterDestroysTheWindowAndEndsWithExitCodeZero) {
  const Timer* timer = p.form->Timer1;
  try {
    choose(p, Command::Quitter);
    FAIL() << "Quitter returned";
  } catch (const ProcessEnded& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_TRUE(p.app.components().empty());
  EXPECT_EQ(p.app.mainForm(), nullptr);
  EXPECT_FALSE(p.sim.armed(*timer));
}

TEST_F(Commands, QuitterFromTheTrayWhileTheAboutBoxIsOpenEndsAtOnce) {
  // 7 s after the box opened, the user picks "&Quitter" from the tray icon's menu.
  auto* user = new Timer(&p.app, "User");
  user->setInterval(7000);
  user->setOnTimer([this, user](Component*) {
    user->setEnabled(false);
    chooseFromTray(p, Command::Quitter);
  });
  const Timer* scan = p.form->Timer1;
  p.sim.answerNextBox({MessageBoxResult::Ok, milliseconds(60000)});
  EXPECT_THROW(choose(p, Command::APropos), ProcessEnded);
  // A pass ran while the box was open, then the program ended.
  ASSERT_EQ(p.sim.ticks().size(), 3u);
  EXPECT_EQ(p.sim.ticks()[1].timer, scan);
  EXPECT_EQ(p.sim.ticks()[1].at, milliseconds(5001));
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  EXPECT_TRUE(p.sim.boxes()[0].open);  // ended from inside the box, which never returned
  EXPECT_EQ(p.sim.now(), milliseconds(7001));
  EXPECT_TRUE(p.app.components().empty());
}

TEST_F(Commands, RightClickOpensTheWindowsMenuAtThePointer) {
  p.sim.postInput([this] { p.form->contextMenuByPeer({412, 87}); });
  p.sim.runUntilIdle();
  ASSERT_EQ(p.sim.menus().size(), 1u);
  EXPECT_EQ(p.sim.menus()[0].menu, p.form->PopupMenu1);
  EXPECT_EQ(p.sim.menus()[0].at, (Point{412, 87}));
  // Closed without a choice, nothing changed; the item without text does nothing either.
  p.sim.answerNextMenu({p.form->PopupMenu1->items()[3]});
  p.sim.postInput([this] { p.form->contextMenuByPeer(pointer); });
  p.sim.runUntilIdle();
  EXPECT_TRUE(p.form->visible());
  EXPECT_TRUE(p.form->Timer1->enabled());
  EXPECT_TRUE(p.sim.boxes().empty());
  EXPECT_EQ(p.rate('C').text(), "50%libre");
}

TEST(CloseRequest, EndsTheLoopAndTheProgramThroughTheSameShutdown) {
  SimProgram p;
  p.disk('C', 50, 100);
  p.sim.post([&] { p.form->close(); });
  try {
    p.start();
    FAIL() << "the program went on after the close request";
  } catch (const ProcessEnded& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_TRUE(p.app.components().empty());
  EXPECT_TRUE(p.sim.ticks().empty());  // no pass during or after the shutdown
}

TEST_F(Commands, AboutBoxTellsTheProgramAndPassesGoOnWhileItIsOpen) {
  choose(p, Command::Reduire);  // shown all the same while the window is hidden
  p.sim.answerNextBox({MessageBoxResult::Ok, milliseconds(12000)});
  choose(p, Command::APropos);
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  const auto& box = p.sim.boxes()[0];
  EXPECT_EQ(box.request.caption, "ZALVEK");
  EXPECT_EQ(box.request.icon, MessageBoxIcon::Information);
  EXPECT_EQ(box.request.buttons, MessageBoxButtons::Ok);
  EXPECT_EQ(box.request.text, TForm1::aboutText());
  EXPECT_NE(box.request.text.find("Zalvek"), std::string::npos);
  EXPECT_NE(box.request.text.find(ZALVEK_VERSION), std::string::npos);
  EXPECT_EQ(passTimes(p), (std::vector<long long>{1, 5001, 10001}));
  EXPECT_EQ(box.closedAt, milliseconds(12001));
}

TEST_F(Commands, WithoutANotificationAreaReduireMinimizesToTheTaskBar) {
  p.sim.setNotificationAreaAvailable(false);
  choose(p, Command::Reduire);
  EXPECT_TRUE(p.form->visible());
  EXPECT_EQ(p.form->windowState(), WindowState::Minimized);
  choose(p, Command::Reduire);  // already down: nothing
  EXPECT_EQ(p.form->windowState(), WindowState::Minimized);

  // Restored from the task bar, the window was shown all along: no layout.
  p.sim.postInput([this] { p.form->windowStateChangedByPeer(WindowState::Normal); });
  p.sim.runUntilIdle();
  EXPECT_EQ(p.rate('C').text(), "50%libre");

  // Through Restaurer just the same.
  choose(p, Command::Reduire);
  choose(p, Command::Restaurer);
  EXPECT_EQ(p.form->windowState(), WindowState::Normal);
  EXPECT_TRUE(p.form->visible());
  EXPECT_EQ(p.rate('C').text(), "50%libre");
  EXPECT_TRUE(p.sim.armed(*p.form->Timer1));
}

TEST(StartUp, WindowIsMadeHiddenWithItsTimerArmedThenShownAndLaidOutBeforeTheFirstPass) {
  SimProgram p;
  p.disk('C', 26, 100);
  // Made from its design: hidden, the timer armed, the row table still empty.
  EXPECT_EQ(p.app.title(), "ZALVEK");
  EXPECT_EQ(p.app.mainForm(), p.form);
  EXPECT_FALSE(p.form->visible());
  EXPECT_TRUE(p.sim.armed(*p.form->Timer1));
  EXPECT_EQ(p.sim.dueAt(*p.form->Timer1), milliseconds(1));
  EXPECT_FALSE(p.form->rows.filled());

  p.start();
  EXPECT_TRUE(p.form->visible());
  EXPECT_EQ(p.rate('C').text(), "inconnu");
  EXPECT_EQ(p.form->left(), (1280 - p.form->width()) / 2);
  EXPECT_TRUE(p.sim.ticks().empty());
  // Until the first pass, the threshold is 0 while the track bar and its number say 5.
  EXPECT_EQ(p.form->Threshold, 0);
  EXPECT_EQ(p.form->Label84->text(), "5");
  EXPECT_EQ(p.form->CheckBox1->state(), CheckState::Checked);

  p.sim.advance(milliseconds(1));
  EXPECT_EQ(passTimes(p), (std::vector<long long>{1}));
  EXPECT_EQ(p.rate('C').text(), "26%libre");  // the pass wrote into the laid-out rows
  EXPECT_EQ(p.form->Threshold, 5);
}

TEST(StartUp, MinimizedStartShowsNoWindowAndTheFirstPassFindsNoRows) {
  SimProgram p;
  p.disk('C', 26, 100);
  p.sim.setStartRequest(StartRequest::Minimized);
  p.start();
  EXPECT_TRUE(p.app.minimized());
  EXPECT_FALSE(p.form->visible());
  p.sim.advance(milliseconds(1));
  EXPECT_EQ(passTimes(p), (std::vector<long long>{1}));
  EXPECT_FALSE(p.form->rows.filled());
  EXPECT_EQ(p.form->Timer1->interval(), 5000u);
  EXPECT_TRUE(p.sim.boxes().empty());

  // Restored from the task bar: shown and laid out; the next pass fills the rows.
  p.sim.postInput([&] { p.app.restore(); });
  p.sim.runUntilIdle();
  EXPECT_FALSE(p.app.minimized());
  EXPECT_TRUE(p.form->visible());
  EXPECT_EQ(p.form->windowState(), WindowState::Normal);
  EXPECT_EQ(p.rate('C').text(), "inconnu");
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(p.rate('C').text(), "26%libre");
}

TEST(StartUp, RestaurerAfterAMinimizedStartShowsTheWindow) {
  SimProgram p;
  p.sim.setStartRequest(StartRequest::Minimized);
  p.start();
  choose(p, Command::Restaurer);
  EXPECT_FALSE(p.app.minimized());
  EXPECT_TRUE(p.form->visible());
  EXPECT_TRUE(p.form->rows.filled());
}

// A later start of the program asks the running one for its window, from its loop.
TEST_F(Commands, ALaterStartShowsAHiddenWindowLaidOutAndLeavesAShownOneAsItIs) {
  const auto laterStart = [this] {
    p.sim.postInput([this] { TForm1::showForLaterStart(p.app); });
    p.sim.runUntilIdle();
  };
  laterStart();
  EXPECT_TRUE(p.form->visible());
  EXPECT_FALSE(laidOutSincePass());

  choose(p, Command::Reduire);
  ASSERT_FALSE(p.form->visible());
  laterStart();
  EXPECT_TRUE(p.form->visible());
  EXPECT_TRUE(laidOutSincePass());
}

TEST(StartUp, ALaterStartAfterAMinimizedStartShowsTheWindow) {
  SimProgram p;
  p.sim.setStartRequest(StartRequest::Minimized);
  p.start();
  p.sim.postInput([&p] { TForm1::showForLaterStart(p.app); });
  p.sim.runUntilIdle();
  EXPECT_FALSE(p.app.minimized());
  EXPECT_TRUE(p.form->visible());
  EXPECT_TRUE(p.form->rows.filled());
}

}  // namespace
}  // namespace zalvek
