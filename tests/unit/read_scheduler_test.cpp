// The drive layers' reading rules on a virtual clock, with scripted volumes that answer at chosen
// times or never.
#include "toolkit/ReadScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zalvek {
namespace {

using namespace std::chrono_literals;
using Scheduler = ReadScheduler<std::string, int>;
using Time = Scheduler::Time;
using Ms = std::chrono::milliseconds;

constexpr Ms kNever = Ms::max();
constexpr Ms kInterval = 5000ms;

// One read of a scripted volume: how long it takes, and whether it reports no blocks.
struct Read {
  Ms takes = 1ms;
  bool empty = false;
};

// A drive layer as the rule expects one: it reads what beginPass names, waits until the reads of
// the pass are in or until waitUntil(), takes in what came back, then gives letters when they may
// have changed (at most `letters` of them, a volume keeping its own). An answer is the number of
// the pass that asked.
class Layer {
 public:
  explicit Layer(int letters = 23) : letters_(letters) {}

  // The volume's reads in turn; its last read repeats.
  void mount(const std::string& key, std::vector<Read> reads) { volumes_[key] = std::move(reads); }
  void unmount(const std::string& key) {
    volumes_.erase(key);
    lettered_.erase(key);
  }

  // Runs the next pass; what it shows for each volume: the digit of the pass that asked, '-'
  // absent, ' ' no letter.
  std::map<std::string, char> pass() {
    const Time start = Time{} + kInterval * passes_;
    takeIn(start);
    std::vector<Scheduler::Volume> volumes;
    for (const auto& [key, reads] : volumes_) {
      if (lettered_.contains(key)) volumes.push_back({key, true});
    }
    for (const auto& [key, reads] : volumes_) {
      if (!lettered_.contains(key)) volumes.push_back({key, false});
    }
    const int free = letters_ - static_cast<int>(lettered_.size());
    Time allIn = start;
    for (const std::string& key : scheduler.beginPass(start, volumes, free)) {
      const std::vector<Read>& reads = volumes_[key];
      const Read read = reads[std::min(asked_[key]++, reads.size() - 1)];
      const Time done = read.takes == kNever ? Time::max() : start + read.takes;
      running_.push_back({key, done, read.empty, passes_});
      allIn = std::max(allIn, done);
    }
    takeIn(std::min(allIn, scheduler.waitUntil()));
    scheduler.endWait();
    if (scheduler.takeLettersChanged()) giveLetters();
    ++passes_;

    std::map<std::string, char> shown;
    for (const auto& [key, reads] : volumes_) {
      const int* answer = scheduler.shown(key);
      shown[key] = !lettered_.contains(key) ? ' ' : answer ? static_cast<char>('0' + *answer) : '-';
    }
    return shown;
  }

  // Runs `count` passes; what each showed for the volume, one character a pass.
  std::string passes(int count, const std::string& key) {
    std::string shown;
    for (int i = 0; i < count; ++i) shown += pass()[key];
    return shown;
  }

  std::size_t asked(const std::string& key) { return asked_[key]; }

  Scheduler scheduler;

 private:
  struct Running {
    std::string key;
    Time done;
    bool empty;
    int pass;
  };

  void takeIn(Time until) {
    std::erase_if(running_, [&](const Running& read) {
      if (read.done > until) return false;
      scheduler.answered(read.key, read.pass, read.empty);
      return true;
    });
  }

  void giveLetters() {
    std::erase_if(lettered_, [&](const std::string& key) { return !scheduler.wantsLetter(key); });
    for (const auto& [key, reads] : volumes_) {
      if (static_cast<int>(lettered_.size()) < letters_ && scheduler.wantsLetter(key)) {
        lettered_.insert(key);
      }
    }
  }

  int letters_;
  int passes_ = 0;
  std::map<std::string, std::vector<Read>> volumes_;
  std::set<std::string> lettered_;
  std::map<std::string, std::size_t> asked_;
  std::vector<Running> running_;
};

TEST(ReadScheduler, AVolumeShowsItsNewestAnswerAtMostOnePassOld) {
  const struct {
    const char* what;
    std::vector<Read> reads;
    const char* shown;  // over five passes
    std::size_t asked;
  } cases[] = {
      {"answers at once", {{1ms}}, "01234", 5},
      {"answers at the deadline's edge", {{47ms}}, "01234", 5},
      {"answers after the deadline: the next pass", {{49ms}}, "-0123", 5},
      {"answers in two seconds", {{2000ms}}, "-0123", 5},
      {"answers slower than a pass: never fresh enough", {{7000ms}}, "-----", 3},
      {"no blocks at its first read", {{1ms, true}, {1ms}}, " 1234", 5},
      {"stuck for seven seconds, then answers", {{7000ms}, {1ms}}, "--234", 4},
      {"never answers: asked once", {{kNever}}, "-----", 1},
      {"answers late once: the figures of the pass before", {{1ms}, {3000ms}, {1ms}}, "00234", 5},
  };
  for (const auto& c : cases) {
    Layer layer;
    layer.mount("v", c.reads);
    EXPECT_EQ(layer.passes(5, "v"), c.shown) << c.what;
    EXPECT_EQ(layer.asked("v"), c.asked) << c.what;
  }
}

// Volumes that report no blocks hold no letter, are asked again at every pass, and take a letter
// as soon as they answer with blocks; one that goes empty gives its letter up.
TEST(ReadScheduler, EmptyVolumesAreAskedAgainAndTakeALetterOnceTheyHaveBlocks) {
  Layer layer;
  layer.mount("v", {{1ms, true}, {1ms, true}, {1ms}, {1ms, true}, {1ms}});
  EXPECT_EQ(layer.passes(5, "v"), "  2 4");
  EXPECT_EQ(layer.asked("v"), 5u);
}

// A volume silent on its first read takes a letter all the same and reads absent until it
// answers; a volume that answers slowly then shows at the next pass.
TEST(ReadScheduler, SilentFirstReadTakesALetter) {
  Layer layer;
  layer.mount("slow", {{100ms}});
  layer.mount("dead", {{kNever}});
  const auto first = layer.pass();
  EXPECT_EQ(first.at("slow"), '-');
  EXPECT_EQ(first.at("dead"), '-');
  const auto second = layer.pass();
  EXPECT_EQ(second.at("slow"), '0');
  EXPECT_EQ(second.at("dead"), '-');
  // Both were late at this pass.
  EXPECT_EQ(layer.scheduler.stuck(), (std::vector<std::string>{"dead", "slow"}));
}

// Waiting volumes are asked only as many as there are free letters: those never asked first,
// in the layer's order, then the longest waiting.
TEST(ReadScheduler, WaitingVolumesAreAskedAsManyAsLettersAreFree) {
  Layer layer(2);
  for (const char* key : {"a", "b", "c", "d"}) layer.mount(key, {{1ms}});
  auto shown = layer.pass();
  EXPECT_EQ(shown.at("a"), '0');
  EXPECT_EQ(shown.at("b"), '0');
  EXPECT_EQ(shown.at("c"), ' ');
  EXPECT_EQ(layer.asked("c"), 0u);
  layer.pass();
  EXPECT_EQ(layer.asked("c"), 0u);  // no letter free, nothing asked for one

  layer.unmount("a");
  shown = layer.pass();
  EXPECT_EQ(shown.at("c"), '2');
  EXPECT_EQ(layer.asked("d"), 0u);

  // Empty volumes take turns, the longest waiting first.
  Layer empties(1);
  for (const char* key : {"a", "b", "c"}) empties.mount(key, {{1ms, true}});
  std::string order;
  for (int pass = 0; pass < 6; ++pass) {
    const std::size_t before = empties.asked("a") + empties.asked("b") + empties.asked("c");
    std::map<std::string, std::size_t> counts{
        {"a", empties.asked("a")}, {"b", empties.asked("b")}, {"c", empties.asked("c")}};
    empties.pass();
    for (const auto& [key, count] : counts) {
      if (empties.asked(key) > count) order += key;
    }
    EXPECT_EQ(empties.asked("a") + empties.asked("b") + empties.asked("c"), before + 1);
  }
  EXPECT_EQ(order, "abcabc");
}

// Stuck reads of volumes that have gone hold their threads: once kMaxStuck of them are stuck, a
// volume never answered is not asked (it could be one more such server), while volumes that have
// answered still are. Once they return, it is asked.
TEST(ReadScheduler, StuckReadsStopNewVolumesFromBeingAskedUntilTheyReturn) {
  Layer layer;
  layer.mount("root", {{1ms}});
  for (int i = 0; i < Scheduler::kMaxStuck; ++i) {
    const std::string dead = "dead" + std::to_string(i);
    layer.mount(dead, {{Ms(20001)}});  // returns just over 20 s after it was asked
    layer.pass();
    EXPECT_EQ(layer.asked(dead), 1u);
    layer.unmount(dead);
  }
  EXPECT_EQ(layer.scheduler.readsRunning(), Scheduler::kMaxStuck);

  layer.mount("new", {{1ms}});
  auto shown = layer.pass();  // pass 4, at 20 s
  EXPECT_EQ(layer.asked("new"), 0u);
  EXPECT_EQ(shown.at("new"), ' ');
  EXPECT_EQ(shown.at("root"), '4');
  EXPECT_TRUE(layer.scheduler.stuck().empty());  // none of them is still there

  // The first of them has returned by the next pass (at 25 s): fewer than kMaxStuck are stuck.
  shown = layer.pass();
  EXPECT_EQ(layer.asked("new"), 1u);
  EXPECT_EQ(shown.at("new"), '5');
  EXPECT_LT(layer.scheduler.readsRunning(), Scheduler::kMaxStuck);
}

// A read the layer took back before it began (its thread was stuck in another volume's) leaves
// the volume with the answer it had, and it is asked again at the next pass.
TEST(ReadScheduler, WithdrawnReadIsAskedAgainNextPass) {
  Scheduler scheduler;
  const Time start{};
  ASSERT_EQ(scheduler.beginPass(start, {{"v", true}}, 0), std::vector<std::string>{"v"});
  scheduler.answered("v", 7, false);
  ASSERT_EQ(scheduler.beginPass(start + kInterval, {{"v", true}}, 0),
            std::vector<std::string>{"v"});
  scheduler.withdrawn("v");
  scheduler.endWait();
  ASSERT_NE(scheduler.shown("v"), nullptr);
  EXPECT_EQ(*scheduler.shown("v"), 7);  // asked at the pass before: one pass old
  EXPECT_EQ(scheduler.stuck(), std::vector<std::string>{"v"});  // late all the same
  EXPECT_FALSE(scheduler.reading("v"));
  EXPECT_EQ(scheduler.beginPass(start + 2 * kInterval, {{"v", true}}, 0),
            std::vector<std::string>{"v"});
  EXPECT_EQ(scheduler.shown("v"), nullptr);  // two passes old
  EXPECT_TRUE(scheduler.reading("v"));
}

TEST(ReadScheduler, WaitEndsBeforeTheDeadlineLeavingThePassItsWork) {
  Scheduler scheduler;
  const Time start = Time{} + 1h;
  scheduler.beginPass(start, {}, 0);
  EXPECT_EQ(scheduler.waitUntil(), start + Scheduler::kDeadline - Scheduler::kWorkAfterWait);
  ReadScheduler<char, int> shortOne(10ms);
  shortOne.beginPass(start, {}, 0);
  EXPECT_EQ(shortOne.waitUntil(), start + 9ms);  // a tenth at most
}

}  // namespace
}  // namespace zalvek
