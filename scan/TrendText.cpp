/*
 * Words a judged trend in French, with the whole minutes it was measured over. An unknown trend
 * gives an empty text, without the span.
 */
#include "scan/TrendText.h"

#include <algorithm>
#include <cmath>

namespace zalvek {
namespace {

std::string timeToFullText(double seconds) {
  // At least one minute, so that 20 seconds left does not read as 0 min.
  const long long minutes = std::max(1LL, static_cast<long long>(std::floor(seconds / 60)));
  if (minutes < 60) return std::to_string(minutes) + " min";
  if (minutes < 24 * 60) {
    const long long m = minutes % 60;
    // 125 minutes read 2 h 05.
    return std::to_string(minutes / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m);
  }
  // Whole days, cut rather than rounded: 2879 minutes still read 1 j.
  return std::to_string(minutes / (24 * 60)) + " j";
}

}  // namespace

std::string trendText(const Trend& trend) {
  std::string text;
  switch (trend.kind) {
    case Trend::Kind::Unknown:
      return text;
    case Trend::Kind::Stable:
      text = "Stable";
      break;
    case Trend::Kind::Rising:
      text = "Espace en hausse";
      break;
    case Trend::Kind::Filling:
      text = "Au rythme actuel : plein dans " + timeToFullText(trend.secondsToFull);
      break;
  }
  const auto minutes = static_cast<long long>(std::floor(trend.spanSeconds / 60));
  return text + " (mesuré sur " + std::to_string(minutes) + " min)";
}

}  // namespace zalvek
