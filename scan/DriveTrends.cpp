/*
 * Keeps one history per row and derives the trend text afresh from it at each measure.
 */
#include "scan/DriveTrends.h"

#include "scan/TrendRule.h"
#include "scan/TrendText.h"

namespace zalvek {

std::string DriveTrends::measured(int row, TrendHistory::Millis at,
                                  const TrendHistory::Volume& volume, std::int64_t freeBytes) {
  TrendHistory& history = histories_[row];
  // Added before the fit, so the text counts this measure.
  history.add(at, volume, freeBytes);
  return trendText(TrendRule::judge(fitTrend(history)));
}

void DriveTrends::clear() {
  for (TrendHistory& history : histories_) history.clear();
}

}  // namespace zalvek
