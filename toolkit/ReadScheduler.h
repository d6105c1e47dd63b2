#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zalvek {

// When a drive layer reads its volumes, and which answer a pass shows. The Linux and the Windows
// drive layers both follow it. It reads no clock (the layer gives it the time, as the core is
// given its own) and starts no thread: it names the volumes to read, the layer reads them on
// threads of its own and tells it what came back.
//
// - Deadline. A pass begins with beginPass(now), which names the volumes to read. The layer
//   waits for those reads until waitUntil(): kDeadline after the pass began, less kWorkAfterWait,
//   which leaves the pass's own work after the wait (taking the answers in, giving letters,
//   answering the questions) inside the deadline too.
// - Late answers. A pass shows, for each volume, its newest answer to a read asked no earlier
//   than the previous pass began. An answer that comes after the deadline so shows at the next
//   pass: a slow volume shows figures at most one pass old, and reads absent only when it has
//   not answered since the previous pass began.
// - Stuck volumes. A volume whose read has not returned is not asked again until it returns: a
//   dead server costs one pass at most one deadline, and the passes after it nothing.
// - Threads. A read that never returns holds its thread. While kMaxStuck reads are stuck
//   (volumes that have gone since included), a volume that has never answered is not asked, so
//   that a server mounted again and again cannot make the threads grow; a layer that shares its
//   threads among volumes runs at most kMaxThreads (one per stuck read, one for the others).
// - Letters. A volume wants a letter once it has answered with blocks, or failed, or stayed
//   silent on its first read (it then reads absent until it answers). One that answers with no
//   blocks (empty: an unlimited tmpfs, a share reconnecting) gives its letter up. The layer gives
//   letters (LetterTable) after the wait, once the answers are in, so that volumes seen together
//   take letters in their order, not in the order their answers happen to come.
// - Waiting volumes. A volume without a letter (new, or empty) is asked only while letters are
//   free, as many as are free: those never asked first (in the order the layer gives), then the
//   longest waiting. So an empty volume is asked again at every pass while letters are free, and
//   thousands of mounts cost a pass no more reads than there are free letters.
template <class Key, class Answer>
class ReadScheduler {
 public:
  using Time = std::chrono::steady_clock::time_point;

  static constexpr std::chrono::milliseconds kDeadline{50};
  static constexpr std::chrono::milliseconds kWorkAfterWait{2};
  static constexpr int kMaxStuck = 4;
  static constexpr int kMaxThreads = kMaxStuck + 1;

  struct Volume {
    Key key;
    bool lettered = false;  // holds a letter (or has one kept for it, as "/" has C:)
  };

  explicit ReadScheduler(std::chrono::milliseconds deadline = kDeadline) : deadline_(deadline) {}

  // A pass begins with these volumes, those with a letter first, the others in the order their
  // letters would be given; freeLetters of the letters are free. Forgets the volumes not named
  // (a read still running on one is kept count of until it returns). Returns the volumes to
  // read now.
  std::vector<Key> beginPass(Time now, const std::vector<Volume>& volumes, int freeLetters) {
    previousPassStart_ = passStart_;
    passStart_ = now;
    for (auto& [key, entry] : entries_) {
      entry.present = false;
      entry.late = false;
    }
    for (const Volume& volume : volumes) entries_[volume.key].present = true;
    std::erase_if(entries_, [](const auto& e) { return !e.second.present && !e.second.asked; });
    const auto stuck = std::count_if(entries_.begin(), entries_.end(),
                                     [](const auto& e) { return e.second.asked.has_value(); });

    std::vector<Key> reads;
    std::vector<std::pair<Entry*, const Key*>> waiting;
    for (const Volume& volume : volumes) {
      Entry& entry = entries_[volume.key];
      if (entry.asked) continue;
      if (volume.lettered) {
        ask(volume.key, entry, reads);
      } else if (freeLetters > 0 && entry.standing != Standing::Counted &&
                 (entry.standing != Standing::New || stuck < kMaxStuck)) {
        waiting.emplace_back(&entry, &volume.key);
      }
    }
    // Never asked first, in the given order; then the longest waiting.
    std::stable_sort(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) {
      return a.first->lastAsked < b.first->lastAsked;
    });
    const auto places = std::min<std::size_t>(waiting.size(), std::max(freeLetters, 0));
    for (std::size_t i = 0; i < places; ++i) ask(*waiting[i].second, *waiting[i].first, reads);
    return reads;
  }

  // Until when the pass waits for the reads it started.
  Time waitUntil() const {
    return passStart_ + deadline_ - std::min(kWorkAfterWait, deadline_ / 10);
  }

  // A read has returned with this answer; empty when the volume reported no blocks.
  void answered(const Key& key, Answer answer, bool empty) {
    const auto found = entries_.find(key);
    if (found == entries_.end() || !found->second.asked) return;
    Entry& entry = found->second;
    if (!entry.present) {
      entries_.erase(found);
      return;
    }
    const Standing standing = empty ? Standing::Empty : Standing::Counted;
    lettersChanged_ |= (standing == Standing::Counted) != (entry.standing == Standing::Counted);
    entry.standing = standing;
    entry.answer.reset();
    if (!empty) entry.answer = Shown{*entry.asked, std::move(answer)};
    entry.asked.reset();
  }

  // A read handed out was taken back before it began: the volume is asked again next pass, in
  // the place it had among the waiting volumes.
  void withdrawn(const Key& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return;
    found->second.asked.reset();
    found->second.lastAsked = found->second.askedBefore;
    found->second.late = true;
    if (!found->second.present) entries_.erase(found);
  }

  // The wait is over: a volume silent on its first read wants a letter all the same.
  void endWait() {
    for (auto& [key, entry] : entries_) {
      if (entry.present && entry.asked && entry.standing == Standing::New) {
        entry.standing = Standing::Counted;
        lettersChanged_ = true;
      }
    }
  }

  // What the pass shows for the volume; nullptr: it reads absent.
  const Answer* shown(const Key& key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end() || !found->second.answer) return nullptr;
    const Shown& answer = *found->second.answer;
    return answer.asked >= previousPassStart_ ? &answer.answer : nullptr;
  }

  // Whether some volume has come to want a letter or ceased to since the last call: the layer
  // then gives letters again.
  bool takeLettersChanged() { return std::exchange(lettersChanged_, false); }

  bool wantsLetter(const Key& key) const {
    const auto found = entries_.find(key);
    return found != entries_.end() && found->second.present &&
           found->second.standing == Standing::Counted;
  }

  // After a pass's wait, the volumes still there that did not answer within the deadline: those
  // whose read has not returned, and those whose read was taken back before it began.
  std::vector<Key> stuck() const {
    std::vector<Key> keys;
    for (const auto& [key, entry] : entries_) {
      if (entry.present && (entry.asked || entry.late)) keys.push_back(key);
    }
    return keys;
  }
  // Whether the volume's read has been handed out and has not returned.
  bool reading(const Key& key) const {
    const auto found = entries_.find(key);
    return found != entries_.end() && found->second.asked.has_value();
  }
  // Reads that have not returned, those of volumes gone since included.
  int readsRunning() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
      return e.second.asked.has_value();
    }));
  }

 private:
  enum class Standing { New, Empty, Counted };
  struct Shown {
    Time asked;
    Answer answer;
  };
  struct Entry {
    Standing standing = Standing::New;
    bool present = true;
    bool late = false;                // its read of this pass was taken back
    std::optional<Time> asked;        // of the read handed out and not returned
    std::optional<Time> lastAsked;    // nullopt (first in order) until first asked
    std::optional<Time> askedBefore;  // lastAsked before the read handed out
    std::optional<Shown> answer;
  };

  void ask(const Key& key, Entry& entry, std::vector<Key>& reads) {
    entry.asked = passStart_;
    entry.askedBefore = entry.lastAsked;
    entry.lastAsked = passStart_;
    reads.push_back(key);
  }

  std::chrono::milliseconds deadline_;
  std::map<Key, Entry> entries_;
  Time passStart_ = Time::min();
  Time previousPassStart_ = Time::min();
  bool lettersChanged_ = false;
};

}  // namespace zalvek
