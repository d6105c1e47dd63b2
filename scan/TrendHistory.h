#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zalvek {

// The free space of one drive over its recent passes, in fixed memory however long the program
// runs: at most kCapacity points over the last kWindow. A point is the mean of some passes: one
// pass each at first, and when the points are all taken, each two neighbours become one and the
// points that follow take twice as many passes (about 16 passes a point once the hour is full).
// It starts again when the volume behind the letter is another one, and after a silence between
// two passes longer than kMaxGap (the machine slept, or the clock went back).
class TrendHistory {
 public:
  using Millis = std::chrono::milliseconds;

  static constexpr Millis kWindow = std::chrono::minutes(60);
  static constexpr Millis kMaxGap = std::chrono::seconds(30);
  static constexpr int kCapacity = 64;

  // What tells one volume from another at a letter.
  struct Volume {
    std::uint64_t identity = 0;  // as the drive layer tells it; 0 when it cannot
    std::int64_t totalBytes = 0;
    friend bool operator==(const Volume&, const Volume&) = default;
  };

  // The mean of `passes` passes: seconds since the history began, and free bytes.
  struct Point {
    double seconds = 0;
    double freeBytes = 0;
    int passes = 0;
    double firstSeconds = 0;  // when its first pass came
  };

  // A pass measured the drive at `at` (on the backend's clock).
  void add(Millis at, const Volume& volume, std::int64_t freeBytes);
  void clear();

  std::span<const Point> points() const {
    return {points_.data(), static_cast<std::size_t>(count_)};
  }
  int passes() const { return passes_; }
  // From the first pass kept to the last one, in seconds.
  double spanSeconds() const;
  // When the last pass came, in seconds since the history began, and what it measured.
  double lastSeconds() const { return lastSeconds_; }
  std::int64_t lastFreeBytes() const { return lastFree_; }

 private:
  void restart(Millis at, const Volume& volume);
  void pairUp();
  void dropOld();

  std::array<Point, kCapacity> points_{};
  int count_ = 0;
  int passesPerPoint_ = 1;
  int passes_ = 0;  // behind the points kept
  Millis origin_{0};
  Millis last_{0};
  double lastSeconds_ = 0;
  std::int64_t lastFree_ = 0;
  Volume volume_;
};

}  // namespace zalvek
