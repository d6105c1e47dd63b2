/*
 * Fits a weighted straight line through a drive's history and judges what may be said of it. The
 * judgement works on the fitted figures alone, without going back to the points.
 */
#include "scan/TrendRule.h"

#include <algorithm>
#include <cmath>

namespace zalvek {

TrendFit fitTrend(const TrendHistory& history) {
  TrendFit fit;
  fit.passes = history.passes();
  fit.spanSeconds = history.spanSeconds();
  const auto points = history.points();
  if (points.empty()) return fit;

  // Two rounds, the second about the means: byte counts of a large drive squared would lose
  // the small variations of the first round's sums.
  double weight = 0, meanT = 0, meanY = 0;
  for (const TrendHistory::Point& p : points) {
    weight += p.passes;
    meanT += p.passes * p.seconds;
    meanY += p.passes * p.freeBytes;
  }
  meanT /= weight;
  meanY /= weight;
  double stt = 0, sty = 0, syy = 0;
  for (const TrendHistory::Point& p : points) {
    const double dt = p.seconds - meanT;
    const double dy = p.freeBytes - meanY;
    stt += p.passes * dt * dt;
    sty += p.passes * dt * dy;
    syy += p.passes * dy * dy;
  }
  // A single point has no spread in time, so the slope is 0 rather than a division by zero.
  fit.slope = stt > 0 ? sty / stt : 0.0;
  fit.rSquared = syy > 0 && stt > 0 ? sty * sty / (stt * syy) : 1.0;
  // The line passes through the means and is followed from there to the last pass. A steep fall
  // could take it below 0, hence the floor.
  fit.freeNow = std::max(0.0, meanY + fit.slope * (history.lastSeconds() - meanT));
  fit.lastFree = static_cast<double>(history.lastFreeBytes());
  return fit;
}

Trend TrendRule::judge(const TrendFit& fit) {
  Trend trend;
  trend.spanSeconds = fit.spanSeconds;
  if (fit.passes < kMinPasses || fit.spanSeconds < kMinSpanSeconds) return trend;
  // Tested before the noise, so a nearly flat but irregular drive still counts as stable.
  if (std::abs(fit.slope) * kHorizonSeconds <= fit.freeNow) {
    trend.kind = Trend::Kind::Stable;
  } else if (fit.rSquared < kMinRSquared) {
    // Too noisy to trust a direction.
  } else if (fit.slope > 0) {
    trend.kind = Trend::Kind::Rising;
  } else if (fit.lastFree > 0 && fit.freeNow > 0) {
    trend.kind = Trend::Kind::Filling;
    // A slope of 0 was already taken as stable, so this one is negative and the quotient positive.
    trend.secondsToFull = fit.freeNow / -fit.slope;
  }
  return trend;
}

}  // namespace zalvek
