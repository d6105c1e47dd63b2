/*
 * Keeps a drive's recent free space as a short series of weighted means. Each add first decides
 * whether the history still applies, then folds the pass into the last point or opens a new one,
 * and finally drops what is too old. Times count from origin_, which moves only on a restart.
 */
#include "scan/TrendHistory.h"

#include <algorithm>

namespace zalvek {
namespace {

double secondsOf(std::chrono::milliseconds span) {
  return std::chrono::duration<double>(span).count();
}

}  // namespace

void TrendHistory::clear() {
  count_ = 0;
  passes_ = 0;
  passesPerPoint_ = 1;
}

void TrendHistory::restart(Millis at, const Volume& volume) {
  clear();
  origin_ = at;
  volume_ = volume;
}

void TrendHistory::add(Millis at, const Volume& volume, std::int64_t freeBytes) {
  const bool silent = at < last_ || at - last_ > kMaxGap;
  // A count of 0 covers the first pass and the one after clear(), so origin_ is set before a time
  // is derived from it.
  if (count_ == 0 || volume != volume_ || silent) restart(at, volume);
  last_ = at;
  lastSeconds_ = secondsOf(at - origin_);
  lastFree_ = freeBytes;
  const auto free = static_cast<double>(freeBytes);

  if (count_ > 0 && points_[count_ - 1].passes < passesPerPoint_) {
    Point& p = points_[count_ - 1];
    const double n = p.passes;
    // Running mean: a one-pass point at 10 s joined by a pass at 15 s moves to 12.5 s, while
    // firstSeconds stays.
    p.seconds = (p.seconds * n + lastSeconds_) / (n + 1);
    p.freeBytes = (p.freeBytes * n + free) / (n + 1);
    ++p.passes;
  } else {
    // Merging takes 64 points down to 32, which makes room for the write below.
    if (count_ == kCapacity) pairUp();
    points_[count_++] = {lastSeconds_, free, 1, lastSeconds_};
  }
  ++passes_;
  dropOld();
}

void TrendHistory::pairUp() {
  int kept = 0;
  for (int i = 0; i < count_; i += 2) {
    // Copying the earlier neighbour keeps its firstSeconds, the true start of the merged point.
    Point merged = points_[i];
    if (i + 1 < count_) {
      const Point& b = points_[i + 1];
      const double n = merged.passes + b.passes;
      merged.seconds = (merged.seconds * merged.passes + b.seconds * b.passes) / n;
      merged.freeBytes = (merged.freeBytes * merged.passes + b.freeBytes * b.passes) / n;
      merged.passes += b.passes;
    }
    points_[kept++] = merged;
  }
  count_ = kept;
  passesPerPoint_ *= 2;
}

void TrendHistory::dropOld() {
  // A point goes once its first pass is older than the window, so that the span kept never
  // exceeds it.
  const double oldest = lastSeconds_ - secondsOf(kWindow);
  int gone = 0;
  // The newest point stays whatever its age, so the history is not emptied here.
  while (gone < count_ - 1 && points_[gone].firstSeconds < oldest) {
    passes_ -= points_[gone].passes;
    ++gone;
  }
  if (gone == 0) return;
  std::copy(points_.begin() + gone, points_.begin() + count_, points_.begin());
  count_ -= gone;
}

double TrendHistory::spanSeconds() const {
  return count_ == 0 ? 0.0 : lastSeconds_ - points_[0].firstSeconds;
}

}  // namespace zalvek
