#include <gtest/gtest.h>

#include "tests/support/SimProgram.h"
#include "toolkit/Timer.h"
#include "toolkit/TrackBar.h"

namespace zalvek {
namespace {

using std::chrono::milliseconds;
using test::SimProgram;

class ScanPassTest : public ::testing::Test {
 protected:
  void pass() {
    if (!started_) {
      p.start();
      started_ = true;
      p.sim.advance(milliseconds(1));
    } else {
      p.sim.advance(milliseconds(5000));
    }
  }
  // A drive of more than 922,337,203,685,477 bytes, the most Fixed4 holds, with clusters of
  // `clusterBytes` so that its free byte count is exactly clusterBytes x freeClusters.
  static void hugeDrive(SimProgram& q, char letter, std::uint32_t clusterBytes,
                        std::uint32_t freeClusters) {
    q.drives().set(letter, {clusterBytes, 1, freeClusters, 300000000u});
  }

  SimProgram p;
  bool started_ = false;
};

TEST_F(ScanPassTest, PresentRowTakesTheBarPositionOfTheUsedShare) {
  struct Case {
    std::uint32_t free;
    std::uint32_t total;
    int position;
  };
  const Case cases[] = {
      {1, 3, 67},                     // 33%
      {2, 3, 34},                     // 66%: truncated, not rounded
      {0, 100, 100},                  // full
      {100, 100, 0},                  // empty
      {4294967294u, 4294967295u, 1},  // 99%
      {150, 100, 0},                  // more free than total: position below 0 is held at 0
  };
  char letter = 'C';
  for (const Case& c : cases) p.disk(letter++, c.free, c.total);
  pass();
  letter = 'C';
  for (const Case& c : cases) {
    EXPECT_EQ(p.bar(letter).position(), c.position) << letter;
    ++letter;
  }
}

TEST_F(ScanPassTest, LetterWithoutVolumeIsAbsentAndItsNeighboursAreMeasured) {
  p.disk('C', 10, 100);
  p.disk('E', 90, 100);
  pass();
  p.start();
  p.bar('D').setColour(colours::lime);  // as a present drive would have left it
  pass();
  EXPECT_EQ(p.rate('D').text(), "...absent...");
  EXPECT_EQ(p.comment('D').text(), "");
  EXPECT_EQ(p.bar('D').position(), 0);
  EXPECT_EQ(p.bar('D').colour(), colours::black);
  EXPECT_EQ(p.bar('C').position(), 90);
  EXPECT_EQ(p.bar('E').position(), 10);
}

TEST_F(ScanPassTest, RowsAAndBAreNeverVisited) {
  p.disk('C', 1, 2);
  pass();
  pass();
  for (char letter : {'A', 'B'}) {
    EXPECT_EQ(p.rate(letter).text(), "inconnu");
    EXPECT_EQ(p.comment(letter).text(), "inconnu");
    EXPECT_EQ(p.letterLabel(letter).text(), std::string(1, letter));
  }
  for (const auto& call : p.drives().calls()) {
    EXPECT_NE(call.rootPath, "A:\\");
    EXPECT_NE(call.rootPath, "B:\\");
  }
}

TEST_F(ScanPassTest, EveryLetterFromCToZIsQueriedInOrderOncePerPass) {
  pass();
  std::vector<std::string> roots;
  for (const auto& call : p.drives().calls()) {
    if (call.query == SimDrives::Query::FreeSpace) roots.push_back(call.rootPath);
  }
  ASSERT_EQ(roots.size(), 24u);
  EXPECT_EQ(roots.front(), "C:\\");
  EXPECT_EQ(roots.back(), "Z:\\");
}

// The drive layer is told where a pass begins: once, before the pass's first question, also
// after a pass that a fault ended early.
TEST_F(ScanPassTest, EachPassBeginsOnceBeforeItsFirstQuestion) {
  using Q = SimDrives::Query;
  p.disk('C', 1, 2);
  p.disk('D', 1, 2);
  p.disk('E', 1, 2);
  p.drives().drive('E').faultOnLabel = true;  // ends the pass at E:
  pass();
  p.drives().remove('E');
  pass();
  pass();
  const auto& calls = p.drives().calls();
  std::vector<std::size_t> begins;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].query == Q::BeginPass) begins.push_back(i);
  }
  ASSERT_EQ(begins.size(), 3u);
  EXPECT_EQ(begins[0], 0u);
  for (const std::size_t begin : begins) {
    ASSERT_LT(begin + 1, calls.size());
    EXPECT_EQ(calls[begin + 1], (SimDrives::Call{Q::FreeSpace, "C:\\"}));
  }
  // The first pass ended at E:, the second ran to Z:.
  EXPECT_EQ(calls[begins[1] - 1], (SimDrives::Call{Q::Label, "E:\\"}));
  EXPECT_EQ(calls[begins[2] - 1], (SimDrives::Call{Q::FreeSpace, "Z:\\"}));
}

TEST_F(ScanPassTest, ThresholdIsReadFromTheTrackBarAtEveryPass) {
  p.disk('C', 1, 2);
  p.start();
  EXPECT_EQ(p.form->Threshold, 0);     // until the first pass or the first move
  p.form->TrackBar1->setPosition(42);  // the change handler does not run
  p.sim.advance(milliseconds(1));
  EXPECT_EQ(p.form->Threshold, 42);
}

TEST_F(ScanPassTest, MeasurementBeyondFixed4EndsWithPasDeDisqueAndAFullBar) {
  // FreePercent is then -100 times the free byte count; up to 21,474,835 free bytes the bar
  // position 100 - FreeRate still fits and is held at 100.
  for (std::uint32_t freeClusters : {0u, 5u}) {
    SimProgram q;
    hugeDrive(q, 'C', 4294967, freeClusters);  // 5 clusters: 21,474,835 bytes
    q.disk('D', 1, 4);
    q.start();
    q.sim.advance(milliseconds(1));
    EXPECT_EQ(q.rate('C').text(), "pas de disque");
    EXPECT_EQ(q.comment('C').text(), "");
    EXPECT_EQ(q.bar('C').position(), 100);
    EXPECT_EQ(q.bar('D').position(), 75);  // the pass goes on
    EXPECT_TRUE(q.sim.boxes().empty());
  }
}

TEST_F(ScanPassTest, FailedQueryAfterAFaultedMeasurementFaultsAgain) {
  hugeDrive(p, 'C', 4294967, 1);
  pass();
  // D: has nothing behind it: its query fails, the byte counts are formed again from C:'s
  // counts, and the measurement faults again.
  EXPECT_EQ(p.rate('D').text(), "pas de disque");
  EXPECT_EQ(p.comment('D').text(), "");
  EXPECT_EQ(p.bar('D').colour(), colours::black);
  EXPECT_EQ(p.bar('D').position(), 0);
}

TEST_F(ScanPassTest, FirstDriveFailingBeforeAnySuccessfulQueryIsAbsent) {
  p.disk('E', 1, 2);
  pass();
  EXPECT_EQ(p.rate('C').text(), "...absent...");
  EXPECT_EQ(p.rate('D').text(), "...absent...");
  EXPECT_EQ(p.rate('F').text(), "...absent...");  // works on E:'s counts, still absent
  EXPECT_TRUE(p.sim.boxes().empty());
}

// A drive whose percentage cannot be formed no longer ends the pass: it shows "pas de disque" and
// the later drives stay current.
TEST_F(ScanPassTest, DriveWithoutTotalShowsPasDeDisqueAndThePassGoesOn) {
  struct Case {
    SimDrives::Counts counts;
  };
  const Case cases[] = {
      {{8, 512, 5, 0}},  // 0 total clusters, some free: a division by zero
      {{8, 512, 0, 0}},  // 0 of 0: an invalid operation
      {{0, 512, 5, 9}},  // 0 sectors per cluster
      {{8, 0, 5, 9}},    // 0 bytes per sector
  };
  for (const Case& c : cases) {
    SimProgram q;
    q.drives().set('C', c.counts);
    q.disk('D', 1, 4);
    q.start();
    q.sim.advance(milliseconds(1));
    EXPECT_EQ(q.rate('C').text(), "pas de disque");
    EXPECT_EQ(q.comment('C').text(), "");
    EXPECT_EQ(q.bar('C').position(), 0);
    EXPECT_EQ(q.bar('D').position(), 75);
    EXPECT_TRUE(q.sim.boxes().empty());
  }
}

TEST_F(ScanPassTest, FreeRateOutOfRangeShowsPasDeDisqueAndThePassGoesOn) {
  // After a measurement fault FreePercent is -100 x FreeBytes: at 21,474,836 free bytes only
  // 100 - FreeRate overflows, from 21,474,837 on FreeRate itself does.
  struct Case {
    std::uint32_t clusterBytes;
    std::uint32_t freeClusters;
  };
  const Case cases[] = {
      {5368709, 4},  // 21,474,836 bytes
      {7158279, 3},  // 21,474,837 bytes
      {4294967, 1000},
  };
  for (const Case& c : cases) {
    SimProgram q;
    hugeDrive(q, 'C', c.clusterBytes, c.freeClusters);
    q.disk('D', 1, 4);
    q.start();
    q.sim.advance(milliseconds(1));
    EXPECT_EQ(q.rate('C').text(), "pas de disque") << c.clusterBytes;
    EXPECT_EQ(q.comment('C').text(), "");
    EXPECT_EQ(q.bar('C').position(), 0);
    EXPECT_EQ(q.bar('D').position(), 75);
    EXPECT_TRUE(q.sim.boxes().empty());
  }
}

TEST_F(ScanPassTest, AFaultThatEndsAPassShowsOneBoxAtATime) {
  p.disk('C', 1, 2);
  p.drives().drive('D').counts = SimDrives::Counts{8, 512, 1, 2};
  p.drives().drive('D').faultOnLabel = true;  // raised outside both guards
  // The first box stays open for 12 s: two more passes fault meanwhile.
  p.sim.answerNextBox({MessageBoxResult::Ok, milliseconds(12000)});
  pass();
  EXPECT_EQ(p.sim.now(), milliseconds(12001));
  EXPECT_EQ(p.sim.ticks().size(), 3u);  // passes went on inside the box
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  EXPECT_EQ(p.sim.boxes()[0].request.caption, "ZALVEK");
  // Once it is closed, the next fault opens a box again.
  p.sim.advance(milliseconds(5000));
  EXPECT_EQ(p.sim.boxes().size(), 2u);
}

TEST_F(ScanPassTest, RowThatWasPresentIsResetWhenItsVolumeGoes) {
  p.disk('C', 1, 4, DriveKind::Fixed, "DATA");
  pass();
  ASSERT_EQ(p.comment('C').text(), " (Local -DATA)");
  ASSERT_EQ(p.bar('C').position(), 75);
  p.drives().remove('C');
  pass();
  EXPECT_EQ(p.rate('C').text(), "...absent...");
  EXPECT_EQ(p.comment('C').text(), "");
  EXPECT_EQ(p.bar('C').position(), 0);
  EXPECT_EQ(p.bar('C').colour(), colours::black);
}

TEST_F(ScanPassTest, PresentDriveWhoseTotalDropsToZeroIsResetAndKeepsItsColour) {
  p.disk('C', 1, 4, DriveKind::Fixed, "DATA");
  p.disk('D', 1, 2);
  pass();
  ASSERT_EQ(p.bar('C').position(), 75);
  p.bar('C').setColour(colours::lime);
  p.drives().set('C', {8, 512, 1, 0});
  pass();
  EXPECT_EQ(p.rate('C').text(), "pas de disque");
  EXPECT_EQ(p.comment('C').text(), "");
  EXPECT_EQ(p.bar('C').position(), 0);
  EXPECT_EQ(p.bar('C').colour(), colours::lime);  // no colour change
  EXPECT_EQ(p.rate('D').text(), "50%libre");
}

TEST_F(ScanPassTest, FaultOutsideTheGuardsEndsThePassOnTheSpot) {
  p.disk('C', 1, 2);
  p.disk('D', 2, 4);
  p.drives().drive('D').faultOnLabel = true;  // step C, outside both guards
  p.disk('E', 1, 4);
  pass();
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  EXPECT_EQ(p.sim.boxes()[0].request.text, "Erreur de lecture du disque.");
  // D: shows what was written before the fault; E: was not visited.
  EXPECT_EQ(p.rate('D').text(), "50%libre");
  EXPECT_EQ(p.comment('D').text(), " (Local -");
  EXPECT_EQ(p.bar('D').position(), 50);
  EXPECT_EQ(p.rate('E').text(), "inconnu");
  for (const auto& call : p.drives().calls()) EXPECT_NE(call.rootPath, "E:\\");
}

TEST_F(ScanPassTest, QueryThatRaisesIsCaughtByTheMeasurementGuard) {
  p.disk('C', 1, 4);
  p.drives().drive('C').faultOnFreeSpace = true;
  p.disk('D', 1, 2);
  pass();
  EXPECT_EQ(p.rate('C').text(), "pas de disque");
  EXPECT_EQ(p.comment('C').text(), "");
  EXPECT_EQ(p.rate('D').text(), "50%libre");
  EXPECT_TRUE(p.sim.boxes().empty());
}

TEST_F(ScanPassTest, PassBeforeTheWindowIsShownSetsTheIntervalAndTouchesNoRow) {
  p.disk('C', 1, 2);
  p.sim.advance(milliseconds(1));  // the loop runs, the window was never shown
  EXPECT_EQ(p.sim.ticks().size(), 1u);
  EXPECT_EQ(p.form->Timer1->interval(), 5000u);
  EXPECT_TRUE(p.drives().calls().empty());
  EXPECT_TRUE(p.sim.boxes().empty());
}

}  // namespace
}  // namespace zalvek
