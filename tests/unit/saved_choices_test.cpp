// The user's choices kept between runs: read back before the first showing and the first pass,
// bad texts giving the design's values, writes at most once a second, what is waiting written
// at the end, and a store that cannot be written.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sim/SimSettingsStore.h"
#include "tests/support/SimProgram.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Label.h"
#include "toolkit/Timer.h"
#include "toolkit/TrackBar.h"
#include "window/Choices.h"
#include "window/SavedChoices.h"

namespace zalvek {
namespace {

using std::chrono::milliseconds;
using test::SimProgram;
using ProcessEnded = SimBackend::ProcessEnded;
using Texts = std::vector<std::pair<std::string, std::optional<std::string>>>;

// What the window shows of the choices, after the start and the first pass.
struct Shown {
  int threshold;
  std::string number;  // Label84
  bool alert;
  int clientWidth;
  std::optional<Point> place;  // nothing: where a program without kept choices puts it
};

Shown shownAfterStart(SimProgram& p, Point centred) {
  p.disk('C', 50, 100);
  p.pass();
  const Point at{p.form->left(), p.form->top()};
  return {p.form->TrackBar1->position(), p.form->Label84->text(),
          p.form->CheckBox1->state() == CheckState::Checked, p.form->clientWidth(),
          at == centred ? std::nullopt : std::optional<Point>(at)};
}

// The window system's first report of the frame, after the first showing: from then on, a move
// is the user's.
void frameReported(SimProgram& p) {
  p.form->frameChangedByPeer(p.form->frame());
}

void userMoves(SimProgram& p, int left, int top, int width) {
  p.form->boundsChangedByUser(left, top, width, p.form->height());
}

TEST(SavedChoices, KeptTextsComeBackBeforeTheFirstPassAndBadOnesGiveTheDesignValues) {
  // The program as designed, with nothing kept.
  SimProgram plain;
  plain.start();
  const Point centred{plain.form->left(), plain.form->top()};
  const int designWidth = plain.form->clientWidth();

  struct Case {
    const char* name;
    Texts texts;
    Shown shown;
  };
  const Shown design{5, "5", true, designWidth, std::nullopt};
  auto with = [&](auto change) {
    Shown s = design;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"nothing kept", {}, design},
      {"threshold 12", {{"Threshold", "12"}}, with([](Shown& s) {
         s.threshold = 12, s.number = "12";
       })},
      {"threshold 0", {{"Threshold", "0"}}, with([](Shown& s) {
         s.threshold = 0, s.number = "0";
       })},
      {"threshold 100", {{"Threshold", "100"}}, with([](Shown& s) {
         s.threshold = 100, s.number = "100";
       })},
      {"threshold 250", {{"Threshold", "250"}}, design},
      {"threshold 101", {{"Threshold", "101"}}, design},
      {"threshold -1", {{"Threshold", "-1"}}, design},
      {"threshold abc", {{"Threshold", "abc"}}, design},
      {"threshold empty", {{"Threshold", ""}}, design},
      {"threshold with a space", {{"Threshold", " 12"}}, design},
      {"threshold with a sign", {{"Threshold", "+12"}}, design},
      {"threshold with a fraction", {{"Threshold", "12.0"}}, design},
      {"threshold beyond int", {{"Threshold", "4294967308"}}, design},
      {"alert off", {{"Alert", "false"}}, with([](Shown& s) { s.alert = false; })},
      {"alert off as a number", {{"Alert", "0"}}, with([](Shown& s) { s.alert = false; })},
      {"alert on", {{"Alert", "true"}}, design},
      {"alert not a switch", {{"Alert", "non"}}, design},
      {"alert in capitals", {{"Alert", "FALSE"}}, design},
      {"width 900", {{"WindowWidth", "900"}}, with([](Shown& s) { s.clientWidth = 900; })},
      {"width too narrow", {{"WindowWidth", "99"}}, design},
      {"width too wide", {{"WindowWidth", "40000"}}, design},
      {"width not a number", {{"WindowWidth", "large"}}, design},
      {"place on the screen", {{"WindowLeft", "100"}, {"WindowTop", "80"}}, with([](Shown& s) {
         s.place = Point{100, 80};
       })},
      {"place with a negative left that leaves the title bar in reach",
       {{"WindowLeft", "-300"}, {"WindowTop", "0"}},
       with([](Shown& s) {
         s.place = Point{-300, 0};
       })},
      {"place left only", {{"WindowLeft", "100"}}, design},
      {"place top not a number", {{"WindowLeft", "100"}, {"WindowTop", "x"}}, design},
      {"place off the screen to the right (a screen taken away)",
       {{"WindowLeft", "1500"}, {"WindowTop", "100"}},
       design},
      {"place above the screen", {{"WindowLeft", "100"}, {"WindowTop", "-20"}}, design},
      {"place with the title bar below the screen's edge",
       {{"WindowLeft", "100"}, {"WindowTop", "1000"}},
       design},
      {"every choice at once",
       {{"Threshold", "12"},
        {"Alert", "false"},
        {"WindowWidth", "640"},
        {"WindowLeft", "10"},
        {"WindowTop", "20"}},
       {12, "12", false, 640, Point{10, 20}}},
      {"a bad threshold leaves the others",
       {{"Threshold", "250"}, {"Alert", "false"}, {"WindowWidth", "640"}},
       with([](Shown& s) { s.alert = false, s.clientWidth = 640; })},
      // Kept wide, the window reaches back on the screen from further left.
      {"place in reach only with the kept width",
       {{"WindowWidth", "2000"}, {"WindowLeft", "-1500"}, {"WindowTop", "0"}},
       with([](Shown& s) {
         s.clientWidth = 2000, s.place = Point{-1500, 0};
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSettingsStore store;
    for (const auto& [name, text] : c.texts) store.set(name, text);
    SimProgram p(store);
    // Before the window is first shown, the track bar and its number show the kept threshold.
    EXPECT_EQ(p.form->TrackBar1->position(), c.shown.threshold);
    EXPECT_EQ(p.form->Label84->text(), c.shown.number);
    const Shown shown = shownAfterStart(p, centred);
    EXPECT_EQ(shown.threshold, c.shown.threshold);
    EXPECT_EQ(shown.number, c.shown.number);
    EXPECT_EQ(shown.alert, c.shown.alert);
    EXPECT_EQ(shown.clientWidth, c.shown.clientWidth);
    if (c.shown.place) {
      EXPECT_EQ(shown.place, c.shown.place);
    } else if (shown.clientWidth == designWidth) {
      EXPECT_EQ(shown.place, std::nullopt)
          << "not centred: " << shown.place->x << ", " << shown.place->y;
    } else {
      // Centred with its own width.
      EXPECT_EQ(p.form->left(), (1280 - p.form->width()) / 2);
    }
    // The first pass judges the drives by the threshold shown; reading alone writes nothing.
    EXPECT_EQ(p.form->Threshold, c.shown.threshold);
    EXPECT_TRUE(store.writes().empty());
  }
}

TEST(SavedChoices, APlaceMustLeaveTheTopEdgeInReachOnOneScreen) {
  const std::vector<Rect> twoScreens{{0, 0, 1280, 1024}, {1280, -200, 1920, 1080}};
  struct Case {
    const char* name;
    Point place;
    int width;
    bool reachable;
  };
  const Case cases[] = {
      {"inside the first screen", {100, 100}, 745, true},
      {"on the second screen, above the first one's top", {1500, -150}, 745, true},
      {"across both screens", {1000, 50}, 745, true},
      {"left of every screen, 40 pixels in reach", {-705, 10}, 745, true},
      {"left of every screen, 39 pixels in reach", {-706, 10}, 745, false},
      {"right of every screen", {3200, 10}, 745, false},
      {"the top edge 40 pixels above the first screen's bottom", {100, 984}, 745, true},
      {"the top edge 39 pixels above it", {100, 985}, 745, false},
      {"above the first screen, beside the second", {100, -1}, 745, false},
      {"below both", {1500, 880}, 745, false},
      {"far beyond int's reach once the width is added", {2147483000, 0}, 32767, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placeReachable(c.place, c.width, twoScreens), c.reachable);
  }
  EXPECT_FALSE(placeReachable({0, 0}, 745, {})) << "no screen at all";
}

TEST(SavedChoices, TheChoicesAreWrittenAsTheyAreReadBack) {
  SimSettingsStore store;
  const UserChoices chosen{0, false, 640, Point{-1200, 30}};
  ASSERT_TRUE(store.write(choiceTexts(chosen)));
  ChoiceLimits limits{0, 100, 745, 8, {{-1280, 0, 1280, 1024}, {0, 0, 1280, 1024}}};
  EXPECT_EQ(readChoices(store, limits), chosen);
  // Nothing chosen, nothing written.
  EXPECT_TRUE(choiceTexts({}).empty());
}

// A program whose choices are kept, started, its first pass done.
class Keeping : public ::testing::Test {
 protected:
  void SetUp() override {
    p.disk('C', 50, 100);
    p.pass();
    frameReported(p);
  }

  // The value kept under a name, or nothing.
  std::optional<std::string> kept(const char* name) { return store.read(name); }

  SimSettingsStore store;
  SimProgram p{store};
};

TEST_F(Keeping, AChangeIsWrittenWithinASecondAndAnUnchangedProgramWritesNothing) {
  p.sim.advance(milliseconds(20000));
  EXPECT_TRUE(store.writes().empty());

  p.form->TrackBar1->userMoved(12);
  EXPECT_EQ(p.form->Label84->text(), "12");
  EXPECT_TRUE(store.writes().empty()) << "written at once";
  p.sim.advance(milliseconds(999));
  EXPECT_TRUE(store.writes().empty());
  p.sim.advance(milliseconds(1));
  ASSERT_EQ(store.writes().size(), 1u);
  EXPECT_EQ(kept("Threshold"), "12");
  EXPECT_EQ(kept("Alert"), "true");
  // The window was not moved: its place stays the design's centring, from run to run.
  EXPECT_EQ(kept("WindowLeft"), std::nullopt);
  EXPECT_EQ(kept("WindowWidth"), std::nullopt);

  // Ticked off and on again within the second: nothing new to write.
  p.form->CheckBox1->userToggled();
  p.form->CheckBox1->userToggled();
  p.sim.advance(milliseconds(2000));
  EXPECT_EQ(store.writes().size(), 1u);

  p.form->CheckBox1->userToggled();
  p.sim.advance(milliseconds(1000));
  ASSERT_EQ(store.writes().size(), 2u);
  EXPECT_EQ(kept("Alert"), "false");
  // The scan timer goes on as before.
  EXPECT_TRUE(p.sim.armed(*p.form->Timer1));
}

TEST_F(Keeping, ADragIsWrittenAtMostOnceASecond) {
  // A drag of the track bar, a step every 50 ms for 3.5 s, then the window dragged the same way.
  std::vector<long long> writeTimes;
  auto step = [&](const std::function<void(int)>& move) {
    for (int i = 0; i < 70; ++i) {
      move(i);
      const std::size_t before = store.writes().size();
      p.sim.advance(milliseconds(50));
      if (store.writes().size() > before) writeTimes.push_back(p.sim.now().count());
    }
  };
  step([&](int i) { p.form->TrackBar1->userMoved(i); });
  step([&](int i) { userMoves(p, 10 + i, 20 + i, p.form->width()); });
  p.sim.advance(milliseconds(1000));
  if (store.writes().size() > writeTimes.size()) writeTimes.push_back(p.sim.now().count());

  ASSERT_GE(writeTimes.size(), 6u);
  for (std::size_t i = 1; i < writeTimes.size(); ++i) {
    EXPECT_GE(writeTimes[i] - writeTimes[i - 1], 1000) << "write " << i;
  }
  // The last of each drag is what is kept.
  EXPECT_EQ(kept("Threshold"), "69");
  EXPECT_EQ(kept("WindowLeft"), "79");
  EXPECT_EQ(kept("WindowTop"), "89");
  EXPECT_EQ(kept("WindowWidth"), std::to_string(p.form->clientWidth()));
}

TEST_F(Keeping, WhatIsWaitingIsWrittenAtTheEnd) {
  // "&Quitter", and the shutdown that a close request, a signal and the end of the session run.
  enum class End { Quitter, Shutdown };
  for (End end : {End::Quitter, End::Shutdown}) {
    SCOPED_TRACE(static_cast<int>(end));
    SimSettingsStore kept;
    {
      SimProgram q(kept);
      q.pass();
      frameReported(q);
      q.form->TrackBar1->userMoved(12);
      q.form->CheckBox1->userToggled();
      userMoves(q, 30, 40, 700);
      q.sim.advance(milliseconds(100));
      ASSERT_TRUE(kept.writes().empty());
      try {
        switch (end) {
          case End::Quitter:
            q.form->Quitter1Click(nullptr);
            break;
          case End::Shutdown:
            q.app.shutdown(0);
        }
        FAIL() << "the program did not end";
      } catch (const ProcessEnded& e) {
        EXPECT_EQ(e.exitCode, 0);
      }
    }
    ASSERT_EQ(kept.writes().size(), 1u);

    // Started again, the program shows what was kept.
    SimProgram again(kept);
    again.pass();
    EXPECT_EQ(again.form->TrackBar1->position(), 12);
    EXPECT_EQ(again.form->Label84->text(), "12");
    EXPECT_EQ(again.form->CheckBox1->state(), CheckState::Unchecked);
    EXPECT_EQ(again.form->left(), 30);
    EXPECT_EQ(again.form->top(), 40);
    EXPECT_EQ(again.form->width(), 700);
  }
}

TEST_F(Keeping, NothingWaitingWritesNothingAtTheEnd) {
  p.form->TrackBar1->userMoved(12);
  p.sim.advance(milliseconds(1000));
  ASSERT_EQ(store.writes().size(), 1u);
  EXPECT_THROW(p.form->Quitter1Click(nullptr), ProcessEnded);
  EXPECT_EQ(store.writes().size(), 1u);
}

TEST_F(Keeping, TheWindowSystemPlacingTheWindowIsNoChoiceOfTheUsers) {
  SimSettingsStore fresh;
  SimProgram q(fresh);
  q.pass();
  // The window system's first report after the centred showing, its frame with it.
  userMoves(q, q.form->left() + 3, q.form->top() + 2, q.form->width());
  q.form->frameChangedByPeer(q.form->frame());
  q.sim.advance(milliseconds(3000));
  EXPECT_TRUE(fresh.writes().empty());
}

TEST_F(Keeping, AMaximizedOrMinimizedWindowKeepsThePlaceItHadBefore) {
  userMoves(p, 30, 40, 700);
  p.sim.advance(milliseconds(1000));
  ASSERT_EQ(kept("WindowLeft"), "30");
  for (WindowState state : {WindowState::Maximized, WindowState::Minimized}) {
    p.form->windowStateChangedByPeer(state);
    userMoves(p, -4, -4, 1288);
    p.form->TrackBar1->userMoved(20);
    p.sim.advance(milliseconds(1000));
    EXPECT_EQ(kept("WindowLeft"), "30");
    EXPECT_EQ(kept("WindowTop"), "40");
    EXPECT_EQ(kept("WindowWidth"), std::to_string(700 - 8));
    EXPECT_EQ(kept("Threshold"), "20");
    p.form->TrackBar1->userMoved(5);
  }
}

TEST_F(Keeping, AStoreThatCannotBeWrittenIsSaidOnceAndTheProgramGoesOn) {
  store.setWritable(false);
  testing::internal::CaptureStderr();
  for (int threshold : {12, 14, 16}) {
    p.form->TrackBar1->userMoved(threshold);
    p.sim.advance(milliseconds(5000));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "zalvek : les réglages ne peuvent pas être enregistrés dans la mémoire du test\n");
  EXPECT_EQ(store.writes().size(), 3u);
  EXPECT_TRUE(p.sim.boxes().empty());
  EXPECT_EQ(p.form->Threshold, 16);

  // Writable again (the folder made writable), the next change is kept, without a word.
  store.setWritable(true);
  testing::internal::CaptureStderr();
  p.form->TrackBar1->userMoved(18);
  p.sim.advance(milliseconds(1000));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(kept("Threshold"), "18");
}

TEST_F(Keeping, WithNoTimerLeftAChangeIsWrittenAtOnce) {
  p.sim.setTimersAvailable(false);
  p.form->TrackBar1->userMoved(12);
  EXPECT_EQ(kept("Threshold"), "12");
  EXPECT_TRUE(p.sim.boxes().empty());
}

}  // namespace
}  // namespace zalvek
