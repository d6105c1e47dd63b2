#pragma once

#include <array>
#include <string>

#include "scan/RowTable.h"
#include "scan/TrendHistory.h"

namespace zalvek {

// The trend of every row's drive, kept from pass to pass by the window.
class DriveTrends {
 public:
  // A pass measured the drive of `row`: its history takes the measure, and the row's text for
  // the trend comes back (trendText).
  std::string measured(int row, TrendHistory::Millis at, const TrendHistory::Volume& volume,
                       std::int64_t freeBytes);
  // The pass measured nothing at `row` (no drive, or a measure that failed): its history starts
  // again with the next measure.
  void lost(int row) { histories_[row].clear(); }
  // Monitoring was paused: every history starts again.
  void clear();

 private:
  std::array<TrendHistory, RowTable::rows + 1> histories_;  // by row, as the row table
};

}  // namespace zalvek
