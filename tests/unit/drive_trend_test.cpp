/*
 * Tests the trend shown as a hint on a drive's row, first in parts and then whole. trendText gets
 * hand-made trends, TrendRule::judge hand-made fits, and TrendHistory with fitTrend a synthetic
 * series. TrendScript then runs the program on the virtual clock: it writes the free clusters of
 * D: before each pass, and the cases read the hint back from the row's rate label. The scripted
 * time comes from its pass counter, so free space follows the passes and not the clock. Each
 * scripted case has a program of its own, so no history crosses over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <string>

#include "scan/TrendRule.h"
#include "scan/TrendText.h"
#include "tests/support/SimProgram.h"
#include "toolkit/Timer.h"

namespace zalvek {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using test::SimProgram;

// --- the texts ---

TEST(TrendTextTest, SaysTheTrendAndTheSpanItWasMeasuredOver) {
  using Kind = Trend::Kind;
  struct Case {
    Trend trend;
    const char* text;
  };
  const double span40 = 40 * 60 + 59;  // whole minutes, counted down
  // Durations are cut down, not rounded: 3 h 10 min 59 s reads "3 h 10". Minutes after an hour
  // take two digits, 20 s still reads "1 min", and from 86400 s only whole days are told. The
  // measured span stays in minutes even at 3600 s, "60 min".
  const Case cases[] = {
      {{Kind::Unknown, 0, span40}, ""},
      {{Kind::Stable, 0, span40}, "Stable (mesuré sur 40 min)"},
      {{Kind::Rising, 0, 60}, "Espace en hausse (mesuré sur 1 min)"},
      {{Kind::Filling, 3 * 3600 + 10 * 60 + 59, span40},
       "Au rythme actuel : plein dans 3 h 10 (mesuré sur 40 min)"},
      {{Kind::Filling, 3 * 3600 + 5 * 60, span40},
       "Au rythme actuel : plein dans 3 h 05 (mesuré sur 40 min)"},
      {{Kind::Filling, 3600, span40}, "Au rythme actuel : plein dans 1 h 00 (mesuré sur 40 min)"},
      {{Kind::Filling, 3599, span40}, "Au rythme actuel : plein dans 59 min (mesuré sur 40 min)"},
      {{Kind::Filling, 20, span40}, "Au rythme actuel : plein dans 1 min (mesuré sur 40 min)"},
      {{Kind::Filling, 86399, span40}, "Au rythme actuel : plein dans 23 h 59 (mesuré sur 40 min)"},
      {{Kind::Filling, 86400, span40}, "Au rythme actuel : plein dans 1 j (mesuré sur 40 min)"},
      {{Kind::Filling, 2.9 * 86400, span40},
       "Au rythme actuel : plein dans 2 j (mesuré sur 40 min)"},
      {{Kind::Stable, 0, 3600}, "Stable (mesuré sur 60 min)"},
  };
  for (const Case& c : cases) EXPECT_EQ(trendText(c.trend), c.text) << c.text;
}

// --- the rule, on fits made to sit at its edges ---

TEST(TrendRuleTest, SaysNothingTooEarlyOrTooNoisyAndStableWhenTheHorizonIsFar) {
  using Kind = Trend::Kind;
  constexpr double week = TrendRule::kHorizonSeconds;
  struct Case {
    const char* what;
    TrendFit fit;  // passes, span, slope, free now, R², last free
    Kind kind;
    double secondsToFull = 0;
  };
  // Time to full is the fitted free space over the rate of loss: 1000 / 10 = 100 s. The case just
  // within the horizon tells the fitted value from the last one: (week * 1000 - 1) / 1000 is week
  // - 0.001. At the horizon itself the answer is already Stable, and a far horizon wins over
  // noise, as R² 0.01 shows. The minimums for passes, span and R² are inclusive. A falling line
  // needs space left both on the line and at the last pass.
  const Case cases[] = {
      {"one pass short", {TrendRule::kMinPasses - 1, 600, -10, 1000, 1, 1000}, Kind::Unknown},
      {"a span just short",
       {100, TrendRule::kMinSpanSeconds - 0.001, -10, 1000, 1, 1000},
       Kind::Unknown},
      {"just enough",
       {TrendRule::kMinPasses, TrendRule::kMinSpanSeconds, -10, 1000, 1, 1000},
       Kind::Filling,
       100},
      {"full just within the horizon",
       {100, 600, -1000, week * 1000 - 1, 1, week * 1000},
       Kind::Filling,
       week - 0.001},
      {"full at the horizon", {100, 600, -1000, week * 1000, 1, week * 1000}, Kind::Stable},
      {"beyond it, however noisy", {100, 600, -1, week * 2, 0.01, week * 2}, Kind::Stable},
      {"flat", {100, 600, 0, 5000, 1, 5000}, Kind::Stable},
      {"full and staying full", {100, 600, 0, 0, 1, 0}, Kind::Stable},
      {"falling, too noisy",
       {100, 600, -10, 1000, TrendRule::kMinRSquared - 0.001, 1000},
       Kind::Unknown},
      {"falling, just clear enough",
       {100, 600, -10, 1000, TrendRule::kMinRSquared, 1000},
       Kind::Filling,
       100},
      {"rising", {100, 600, 10, 1000, 0.95, 1000}, Kind::Rising},
      {"rising, too noisy", {100, 600, 10, 1000, 0.5, 1000}, Kind::Unknown},
      {"falling, the line at 0 already", {100, 600, -10, 0, 0.95, 500}, Kind::Unknown},
      {"falling, the last pass found it full", {100, 600, -10, 500, 0.95, 0}, Kind::Unknown},
  };
  for (const Case& c : cases) {
    const Trend t = TrendRule::judge(c.fit);
    EXPECT_EQ(t.kind, c.kind) << c.what;
    // The other kinds leave secondsToFull at 0 in the table, which is no expectation, so it is
    // compared for Filling alone.
    if (c.kind == Kind::Filling) {
      EXPECT_DOUBLE_EQ(t.secondsToFull, c.secondsToFull) << c.what;
    }
  }
}

// --- the history ---

TEST(TrendHistoryTest, KeepsTheLastHourInFixedMemoryHoweverLongItRuns) {
  TrendHistory h;
  const TrendHistory::Volume v{7, 1000000};
  int maxPoints = 0;
  // 12 passes a minute for 300 minutes make 3600 passes, each one byte lower than the one before.
  for (int i = 0; i < 12 * 60 * 5; ++i) {  // five hours of passes
    h.add(milliseconds(5000LL * i), v, 1000000 - i);
    maxPoints = std::max(maxPoints, static_cast<int>(h.points().size()));
    // Each point counts the passes merged into it. The sum must match the history's own count
    // after every add, so neither merging nor dropping old points may lose track of a pass.
    int behind = 0;
    for (const TrendHistory::Point& p : h.points()) behind += p.passes;
    ASSERT_EQ(behind, h.passes()) << i;
    ASSERT_LE(h.spanSeconds(), 3600) << i;
  }
  EXPECT_LE(maxPoints, TrendHistory::kCapacity);
  // With the upper limit checked in the loop, this holds the final span between 3500 and 3600 s:
  // making room may cost only a little of the hour.
  EXPECT_GT(h.spanSeconds(), 3500);
  // Every point stays on the line the passes followed: means of neighbours, not samples lost.
  for (const TrendHistory::Point& p : h.points()) {
    // The last pass came at 5 * 3599 = 17995 s, so p.seconds + 17995 - lastSeconds() is the
    // point's time on the test's clock, whatever origin the history counts from. Divided by 5 it
    // is the pass number, by which the free space has dropped; a fraction is right for a point
    // that averages several passes.
    EXPECT_NEAR(p.freeBytes, 1000000 - (p.seconds + 5 * 12 * 60 * 5 - h.lastSeconds() - 5) / 5,
                1e-6);
  }
  const TrendFit fit = fitTrend(h);
  // One byte lost every 5 s is -0.2 bytes a second. Averaging neighbours on a straight line must
  // change neither the slope nor the fit.
  EXPECT_NEAR(fit.slope, -0.2, 1e-9);
  EXPECT_NEAR(fit.rSquared, 1, 1e-9);
}

// --- the whole program on the virtual clock ---

// The drive D: of a program on the simulated backend, scripted pass by pass. Its free space is
// given in clusters of 4096 bytes as a function of the seconds since the first pass, counted
// 5 s a pass.
class TrendScript {
 public:
  using Free = std::function<double(double seconds)>;

  // The drive exists from the start, with nothing free, until passes() writes the first scripted
  // value.
  TrendScript() { setDrive(0); }

  void passes(int count, const Free& free) {
    for (int i = 0; i < count; ++i) {
      // The drive is set before the pass that reads it. index_ runs on from one call to the next,
      // so a second call continues the line where the first left it; pause() and sleep() move the
      // clock but not index_.
      setDrive(free(5.0 * index_++));
      p.pass();
    }
  }
  // The drive's volume is another one (another mount), of the same size or of another.
  void swapVolume(std::uint32_t total = 0) {
    // Only noted here: the new identity and size reach the simulated drive with the next setDrive,
    // thus at the next call of passes().
    ++identity_;
    if (total != 0) total_ = total;
  }
  // "Activer" unticked for that long, then ticked again.
  void pause(milliseconds span) {
    p.form->Activer1Click(nullptr);
    p.sim.advance(span);
    p.form->Activer1Click(nullptr);
  }
  void sleep(milliseconds span) { p.sim.sleep(span); }
  // Each pass without the drive must clear the hint at once. index_ still counts it, so the
  // scripted time includes the absence, and the next passes() puts the drive back.
  void absent(int count) {
    for (int i = 0; i < count; ++i) {
      p.drives().remove('D');
      p.pass();
      ++index_;
      EXPECT_EQ(p.rate('D').text(), "...absent...");
      EXPECT_EQ(p.bar('D').hint(), "");
    }
  }

  const std::string& hint() { return p.rate('D').hint(); }

  SimProgram p;

 private:
  void setDrive(double freeClusters) {
    SimDrives::Drive& d = p.drives().drive('D');
    // 8 sectors of 512 bytes make the cluster of 4096. The count is unsigned, so a script must
    // never go below 0: a negative value would wrap to a huge free space.
    d.counts = ClusterCounts{8, 512, static_cast<std::uint32_t>(std::lround(freeClusters)), total_};
    d.identity = identity_;
  }

  std::uint32_t total_ = 10000000;
  std::uint64_t identity_ = 1;
  int index_ = 0;
};

// Small noise of a fixed sequence, within ±amplitude.
std::function<double(double)> noisy(std::function<double(double)> line, double amplitude) {
  // std::function copies its callable, so the state is shared by pointer: copies draw on one
  // sequence instead of each replaying its own. Every call of noisy starts again from the same
  // seed, which keeps the cases repeatable.
  auto state = std::make_shared<std::uint32_t>(12345);
  return [line, amplitude, state](double t) {
    *state = *state * 1103515245u + 12345u;
    // The remainder is 0 to 20000, so unit runs from -1 to 1 in steps of 1/10000. The low 8 bits
    // are left out because those of such a generator repeat after few draws.
    const double unit = static_cast<double>((*state >> 8) % 20001) / 10000.0 - 1.0;
    return line(t) + amplitude * unit;
  };
}

// 2 clusters a second, full 3 h 10 min 30 s after 40 min of passes.
double fill(double t) {
  // At t = 2400 there are 2 * 11430 = 22860 clusters left, and 11430 s is 3 h 10 min 30 s. The odd
  // 30 s keep a small error of the fit from changing the minute shown.
  return 2 * (11430 + 2400 - t);
}
double constant(double) {
  return 5000000;
}

TEST(DriveTrendTest, EachScriptEndsWithItsHint) {
  constexpr int fortyMinutes = 481;  // the first pass and 480 more, 5 s apart
  struct Case {
    const char* what;
    std::function<void(TrendScript&)> script;
    const char* hint;  // a regular expression
  };
  // Fill loses 4800 clusters in 40 minutes: noise of 200 leaves that visible, noise of 20000
  // buries it. Where a script breaks off the measure, 20 passes follow, 95 s from first to last,
  // so "1 min" proves that the earlier 40 were forgotten. The last case ends at t = 5 * 1442 =
  // 7210, with 20000 - 7210 = 12790 s to go, or 3 h 33.
  const Case cases[] = {
      {"linear fill", [](TrendScript& s) { s.passes(fortyMinutes, fill); },
       R"(Au rythme actuel : plein dans 3 h 10 \(mesuré sur 40 min\))"},
      {"fill within minutes",
       [](TrendScript& s) {
         // 1530 s remain at the end, 25 min 30 s.
         s.passes(fortyMinutes, [](double t) { return 2 * (1530 + 2400 - t); });
       },
       R"(Au rythme actuel : plein dans 25 min \(mesuré sur 40 min\))"},
      {"fill within days",
       [](TrendScript& s) {
         // At 0.1 cluster a second the rounded count drops by one every other pass; the fit must
         // see the line through these steps. Two and a half days are told as 2.
         s.passes(fortyMinutes, [](double t) { return 0.1 * (2.5 * 86400 + 2400 - t); });
       },
       R"(Au rythme actuel : plein dans 2 j \(mesuré sur 40 min\))"},
      {"fill with noise", [](TrendScript& s) { s.passes(fortyMinutes, noisy(fill, 200)); },
       R"(Au rythme actuel : plein dans 3 h [01]\d \(mesuré sur 40 min\))"},
      {"fill drowned in noise", [](TrendScript& s) { s.passes(fortyMinutes, noisy(fill, 20000)); },
       ""},
      {"a drive being freed",
       [](TrendScript& s) { s.passes(fortyMinutes, [](double t) { return 20000 + 2 * t; }); },
       R"(Espace en hausse \(mesuré sur 40 min\))"},
      {"stable", [](TrendScript& s) { s.passes(fortyMinutes, constant); },
       R"(Stable \(mesuré sur 40 min\))"},
      {"stable, with small changes",
       [](TrendScript& s) { s.passes(fortyMinutes, noisy(constant, 1000)); },
       R"(Stable \(mesuré sur 40 min\))"},
      {"too early: 55 s", [](TrendScript& s) { s.passes(12, fill); }, ""},
      {"a minute", [](TrendScript& s) { s.passes(13, constant); },
       R"(Stable \(mesuré sur 1 min\))"},
      {"a full drive", [](TrendScript& s) { s.passes(fortyMinutes, [](double) { return 0.0; }); },
       R"(Stable \(mesuré sur 40 min\))"},
      {"a drive that has just filled",
       [](TrendScript& s) {
         // Full from 1800 s on, the drive spends the last 600 s at 0. The points still fall over
         // the whole span, but with nothing left there is no time to full to announce. std::max
         // keeps the count from going negative.
         s.passes(fortyMinutes, [](double t) { return std::max(0.0, 2 * (1800 - t)); });
       },
       ""},
      {"a volume swapped at the letter",
       [](TrendScript& s) {
         s.passes(fortyMinutes, fill);
         s.swapVolume();
         s.passes(20, constant);
       },
       R"(Stable \(mesuré sur 1 min\))"},
      {"a volume of another size at the letter",
       [](TrendScript& s) {
         s.passes(fortyMinutes, fill);
         // The fill goes on along the same line, so only the short span shows that the measure
         // began again.
         s.swapVolume(20000000);
         s.passes(20, fill);
       },
       R"(Au rythme actuel : plein dans \d h \d\d \(mesuré sur 1 min\))"},
      {"a pause",
       [](TrendScript& s) {
         s.passes(fortyMinutes, fill);
         s.pause(minutes(1));
         s.passes(20, constant);
       },
       R"(Stable \(mesuré sur 1 min\))"},
      {"a pause shorter than a pass",
       [](TrendScript& s) {
         s.passes(fortyMinutes, constant);
         // No change of free space gives the pause away: the span alone shows that unticking
         // restarts the measure, even for 2 s.
         s.pause(seconds(2));
         s.passes(20, constant);
       },
       R"(Stable \(mesuré sur 1 min\))"},
      {"a jump of the clock (the machine slept)",
       [](TrendScript& s) {
         s.passes(fortyMinutes, fill);
         s.sleep(minutes(10));
         s.passes(20, constant);
       },
       R"(Stable \(mesuré sur 1 min\))"},
      {"a pass late by less than the gap",
       [](TrendScript& s) {
         s.passes(fortyMinutes, constant);
         // The late pass keeps the history: 2400 s, the 20 s of sleep and about a minute of passes
         // come to just over 41 min.
         s.sleep(seconds(20));
         s.passes(12, constant);
       },
       R"(Stable \(mesuré sur 41 min\))"},
      {"a drive that comes and goes",
       [](TrendScript& s) {
         s.passes(fortyMinutes, fill);
         // One pass without the drive is enough to start the measure again.
         s.absent(1);
         s.passes(20, constant);
       },
       R"(Stable \(mesuré sur 1 min\))"},
      {"an hour and more",
       [](TrendScript& s) { s.passes(3 * fortyMinutes, [](double t) { return 2 * (20000 - t); }); },
       // Once the hour is full, the oldest point goes as a whole: 58 to 60 minutes are kept.
       R"(Au rythme actuel : plein dans 3 h 33 \(mesuré sur 58 min\))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrendScript s;
    c.script(s);
    // regex_match must cover the whole hint, so an empty pattern accepts only an empty hint.
    EXPECT_TRUE(std::regex_match(s.hint(), std::regex(c.hint))) << '"' << s.hint() << '"';
  }
}

TEST(DriveTrendTest, TheRowsControlsAllSayItAndTheRowsTextsStayAsTheyWere) {
  TrendScript s;
  s.passes(40, fill);
  SimProgram& p = s.p;
  const std::string rate = p.rate('D').text();
  const std::string comment = p.comment('D').text();
  const std::string hint = s.hint();
  ASSERT_TRUE(hint.starts_with("Au rythme actuel : plein dans ")) << hint;
  // The hint serves the mouse and the accessible description serves screen readers; the four
  // controls of the row must agree on both.
  for (const Control* c :
       {static_cast<const Control*>(&p.letterLabel('D')), static_cast<const Control*>(&p.rate('D')),
        static_cast<const Control*>(&p.comment('D')), static_cast<const Control*>(&p.bar('D'))}) {
    EXPECT_EQ(c->hint(), hint) << c->name();
    EXPECT_EQ(c->accessibleDescription(), hint) << c->name();
  }
  // What a program without any history shows for the same drive.
  SimProgram fresh;
  // The second program gets the counts D: had at its last pass. After its single pass the rate and
  // comment must read the same, so the history may add a hint but not alter them.
  fresh.drives().set('D', *p.drives().drive('D').counts);
  fresh.pass();
  EXPECT_EQ(rate, fresh.rate('D').text());
  EXPECT_EQ(comment, fresh.comment('D').text());
  EXPECT_EQ(fresh.rate('D').hint(), "");
  // Other rows have nothing to say: C: is absent.
  EXPECT_EQ(p.rate('C').hint(), "");
}

TEST(DriveTrendTest, APeerIsToldOfANewTextOnlyWhenItChanges) {
  TrendScript s;
  // Recording starts before the first pass, so that the count includes the first text.
  s.p.sim.recordPeers();
  s.passes(40, constant);
  const Control* bar = &s.p.bar('D');
  auto told = [&](Property what) {
    int n = 0;
    for (const SimBackend::PeerChange& c : s.p.sim.peerChanges()) {
      // The comparison adds 1 or 0, counting the changes of this one property on this one bar.
      n += c.control == bar && c.what == what;
    }
    return n;
  };
  // Nothing to say for the first twelve passes, then "Stable (mesuré sur 1 min)", then one new
  // text as the span reaches each new minute: 1 and 2 min in 40 passes (195 s), and 3 min.
  EXPECT_EQ(s.hint(), "Stable (mesuré sur 3 min)");
  // The span reaches 60, 120 and 180 s at passes 13, 25 and 37; the passes between repeat the same
  // text and must not reach the peer.
  EXPECT_EQ(told(Property::Hint), 3);
  EXPECT_EQ(told(Property::AccessibleDescription), 3);
}

}  // namespace
}  // namespace zalvek
