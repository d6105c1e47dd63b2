#pragma once

#include <span>

#include "scan/TrendHistory.h"

namespace zalvek {

// The straight line through a drive's recent free space (least squares, each point weighed by
// the passes behind it).
struct TrendFit {
  int passes = 0;
  double spanSeconds = 0;
  double slope = 0;     // free bytes per second; below 0 while the drive fills
  double freeNow = 0;   // the line's free bytes at the last pass
  double rSquared = 0;  // the share of the free space's variation that the line explains
  double lastFree = 0;  // what the last pass measured
};

TrendFit fitTrend(const TrendHistory& history);

// What a row says of its drive's trend.
struct Trend {
  enum class Kind {
    Unknown,  // nothing to say: too early, or too noisy to tell
    Stable,
    Rising,
    Filling,
  };
  Kind kind = Kind::Unknown;
  double secondsToFull = 0;  // Filling only
  double spanSeconds = 0;    // what the rate was measured over
};

// The one rule for what a trend may say, in this order:
// - fewer than kMinPasses passes, or less than kMinSpan between the first and the last: nothing;
// - a line that would not move the free space by as much as is free now within kHorizon:
//   "Stable" (so a full drive that stays full is stable);
// - a line that explains less than kMinRSquared of the variation: nothing (too noisy to trust a
//   direction);
// - a rising line: "Espace en hausse";
// - a falling line, once the last pass found the drive full: nothing (the row says so);
// - otherwise the time until the line reaches 0 free bytes.
struct TrendRule {
  static constexpr int kMinPasses = 10;
  static constexpr double kMinSpanSeconds = 60;
  static constexpr double kHorizonSeconds = 7 * 24 * 3600.0;
  static constexpr double kMinRSquared = 0.9;

  static Trend judge(const TrendFit& fit);
};

}  // namespace zalvek
