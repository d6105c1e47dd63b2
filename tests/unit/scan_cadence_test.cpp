#include <gtest/gtest.h>

#include <vector>

#include "tests/support/SimProgram.h"
#include "toolkit/Timer.h"

namespace zalvek {
namespace {

using std::chrono::milliseconds;
using test::SimProgram;

class ScanCadence : public ::testing::Test {
 protected:
  void SetUp() override { p.disk('C', 50, 100); }

  // The moments at which passes ran, read from the free-space queries of drive C:.
  std::vector<long long> passTimes() const {
    std::vector<long long> times;
    for (const auto& t : p.sim.ticks()) times.push_back(t.at.count());
    return times;
  }

  SimProgram p;
};

TEST_F(ScanCadence, FirstPassComesOnceTheLoopFallsIdleAfterTheWindowIsShown) {
  p.start();
  EXPECT_TRUE(p.form->visible());
  EXPECT_EQ(p.rate('C').text(), "inconnu");  // shown and laid out, not yet scanned
  p.sim.advance(milliseconds(1));
  EXPECT_EQ(passTimes(), (std::vector<long long>{1}));
  EXPECT_EQ(p.rate('C').text(), "50%libre");
  EXPECT_EQ(p.form->Timer1->interval(), 5000u);
}

TEST_F(ScanCadence, PassesFollowEveryFiveSecondsFromTheStartOfTheFirstWithoutDrift) {
  p.start();
  p.sim.advance(milliseconds(20001));
  EXPECT_EQ(passTimes(), (std::vector<long long>{1, 5001, 10001, 15001, 20001}));
  EXPECT_EQ(p.form->Timer1->interval(), 5000u);
}

TEST_F(ScanCadence, NextPassIsCountedFromTheStartOfTheFirstNotItsEnd) {
  p.drives().drive('Z').delay = milliseconds(3000);  // the first pass takes 3 s
  p.drives().drive('Z').delayOnce = true;
  p.start();
  p.sim.advance(milliseconds(10001));
  EXPECT_EQ(passTimes(), (std::vector<long long>{1, 5001, 10001}));
}

TEST_F(ScanCadence, TickWaitsForWhatIsAlreadyQueued) {
  p.start();
  p.sim.advance(milliseconds(1));
  // A handler that queues a message and then works for 6 s: when it returns, both the message
  // and the next tick are waiting.
  p.drives().drive('Y').delay = milliseconds(6000);
  std::vector<std::string> order;
  p.form->Timer1->setOnTimer([&](Component*) {
    order.push_back("tick");
    if (order.size() > 1) return;
    p.sim.post([&] { order.push_back("message"); });
    p.drives().getDiskFreeSpace("Y:\\");
  });
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "message", "tick"}));
}

TEST_F(ScanCadence, TicksDueDuringALongPassAreHandedOutOnceAfterIt) {
  p.start();
  p.sim.advance(milliseconds(1));
  // The next pass takes 12 s: two ticks fall due meanwhile.
  p.drives().drive('D').delay = milliseconds(12000);
  p.drives().drive('D').delayOnce = true;
  p.sim.advance(milliseconds(20000));
  // Pass at 5001 ends at 17001; one tick at 17001 for both missed ones, then the grid again.
  EXPECT_EQ(passTimes(), (std::vector<long long>{1, 5001, 17001, 20001}));
}

TEST_F(ScanCadence, SwitchingTheTimerOnArmsItFromThatMoment) {
  p.start();
  p.sim.advance(milliseconds(1000));  // first pass at 1
  p.form->Timer1->setEnabled(false);
  p.sim.advance(milliseconds(9000));  // 10000: nothing while off
  p.form->Timer1->setEnabled(true);
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(passTimes(), (std::vector<long long>{1, 15000}));
}

TEST_F(ScanCadence, SettingTheSameIntervalDoesNotRearm) {
  p.start();
  p.sim.advance(milliseconds(3000));
  const auto due = p.sim.dueAt(*p.form->Timer1);
  p.form->Timer1->setInterval(5000);
  EXPECT_EQ(p.sim.dueAt(*p.form->Timer1), due);
  p.form->Timer1->setInterval(4000);  // another value re-arms from now
  EXPECT_EQ(p.sim.dueAt(*p.form->Timer1), milliseconds(7000));
}

TEST_F(ScanCadence, NoTimerLeftEndsTheFirstPassBeforeAnyDriveAndStopsTheTicks) {
  p.start();
  p.sim.setTimersAvailable(false);
  p.sim.advance(milliseconds(1));
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  EXPECT_EQ(p.sim.boxes()[0].request.text, "Pas assez de timers disponibles.");
  EXPECT_TRUE(p.drives().calls().empty());
  EXPECT_EQ(p.rate('C').text(), "inconnu");
  p.sim.advance(milliseconds(60000));
  EXPECT_EQ(p.sim.ticks().size(), 1u);

  // Switching the timer off and on again, once timers are available, brings the passes back.
  p.sim.setTimersAvailable(true);
  p.form->Timer1->setEnabled(false);
  p.form->Timer1->setEnabled(true);
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(p.rate('C').text(), "50%libre");
}

TEST_F(ScanCadence, PassesRunWhileTheWindowIsHidden) {
  p.start();
  p.form->hide();
  p.sim.advance(milliseconds(5001));
  EXPECT_EQ(p.sim.ticks().size(), 2u);
}

}  // namespace
}  // namespace zalvek
