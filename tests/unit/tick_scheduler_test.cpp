#include "toolkit/TickScheduler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "toolkit/Timer.h"

namespace zalvek {
namespace {

// Plays a script against a scheduler over three timers A, B and C and returns what it handed
// out. Steps, separated by spaces: "+A" arms A, "-A" stops it, "!A" its backend timer fires,
// "h" the loop is idle and hands out a tick (written down as the timer's letter, or "." for none),
// "?" asks whether a tick still waits (written down as "due" or "idle").
std::string play(const std::string& script) {
  Timer timers[3] = {Timer(nullptr, "A"), Timer(nullptr, "B"), Timer(nullptr, "C")};
  auto timer = [&](char letter) -> Timer& { return timers[letter - 'A']; };
  TickScheduler scheduler;
  std::istringstream steps(script);
  std::string step;
  std::string out;
  while (steps >> step) {
    switch (step[0]) {
      case '+':
        scheduler.arm(timer(step[1]));
        break;
      case '-':
        scheduler.stop(timer(step[1]));
        break;
      case '!':
        scheduler.fellDue(timer(step[1]));
        break;
      case 'h': {
        const Timer* next = scheduler.handOut();
        out += (out.empty() ? "" : " ") + (next == nullptr ? std::string(".") : next->name());
        break;
      }
      case '?':
        out += (out.empty() ? "" : " ") + std::string(scheduler.due() ? "due" : "idle");
        break;
      default:
        ADD_FAILURE() << "unknown step " << step;
    }
  }
  return out;
}

TEST(TickScheduler, HandsOutTicksByItsRules) {
  struct Case {
    const char* rule;
    const char* script;
    const char* handedOut;
  };
  const Case cases[] = {
      {"an armed timer that has not fallen due gets no tick", "+A h ?", ". idle"},
      {"a timer that fell due gets its tick when the loop is idle", "+A !A ? h ?", "due A idle"},
      {"falling due again before the tick goes out still makes one tick", "+A !A !A !A h h", "A ."},
      {"it ticks again once it falls due after its tick", "+A !A h !A h", "A A"},
      {"the timer armed the longest ago ticks first", "+A +B +C !C !A !B h h h h", "A B C ."},
      {"one tick at a time, the others still wait", "+A +B !A !B h ? h ?", "A due B idle"},
      {"a re-armed timer counts as the newest", "+A +B +A !A !B h h", "B A"},
      {"re-arming forgets the tick a timer was owed", "+A !A +A h", "."},
      {"a stopped timer loses the tick it was owed", "+A +B !A !B -A h h", "B ."},
      {"a timer that was never armed is not ticked", "!A h ?", ". idle"},
      {"a stopped timer stays out when it fires late", "+A -A !A h", "."},
      {"stopping it and arming it again makes it the newest", "+A +B -A +A !A !B h h", "B A"},
  };
  for (const Case& c : cases) EXPECT_EQ(play(c.script), c.handedOut) << c.rule;
}

}  // namespace
}  // namespace zalvek
