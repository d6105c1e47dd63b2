#pragma once

#include <array>

namespace zalvek {

class Label;
class ProgressBar;

// The controls of the 26 drive rows, indexed from 1 as the rows are numbered: row i is the drive
// letter with code 64 + i. Its letter label is RowLabels[i], its rate label RowLabels[i + 26], its
// comment label RowLabels[i + 52] and its bar RowBars[i]. Empty until the layout fills it.
struct RowTable {
  static constexpr int rows = 26;

  std::array<ProgressBar*, rows + 1> RowBars{};
  std::array<Label*, 3 * rows + 1> RowLabels{};

  Label* letterLabel(int row) const { return RowLabels[row]; }
  Label* rateLabel(int row) const { return RowLabels[row + rows]; }
  Label* commentLabel(int row) const { return RowLabels[row + 2 * rows]; }
  ProgressBar* bar(int row) const { return RowBars[row]; }

  // Every row the passes write (C: to Z:) has all its controls.
  bool filled() const {
    for (int i = 3; i <= rows; ++i) {
      if (!bar(i) || !rateLabel(i) || !commentLabel(i)) return false;
    }
    return true;
  }
};

}  // namespace zalvek
