/*
 * Writes a byte count as a scaled figure with its unit, followed by the exact count. Scale, factor
 * and unit are chosen together, so the figure and the unit shown always agree.
 */
#include "scan/SizeText.h"

#include "scan/Extended.h"
#include "scan/NumberText.h"

namespace zalvek {

namespace {

struct Band {
  Extended perUnit;  // 10^-6 or 10^-9
  Extended factor;   // 0.95 or 0.93
  std::string_view unit;
};

const Band& bandOf(Fixed4 b) {
  static const Band megabytes{Extended::nearestDecimal(1, -6), Extended::nearestDecimal(95, -2),
                              "Mo ("};
  static const Band gigabytes{Extended::nearestDecimal(1, -9), Extended::nearestDecimal(93, -2),
                              "Go ("};
  // Exactly 10^9 bytes still takes megabytes and shows 950.
  return b.stored > gigabyteFrom.stored ? gigabytes : megabytes;
}

}  // namespace

Fixed4 sizeFigure(Fixed4 b) {
  const Band& band = bandOf(b);
  // The product keeps the scale of the stored integer: 2 000 000 000 bytes come to 1.86.
  const Extended figure = Extended::fromInt64(b.stored) * band.perUnit * band.factor;
  return Fixed4::fromStored(figure.roundHalfEven());
}

std::string sizeText(Fixed4 b, std::string_view closing, std::string_view separator) {
  if (b.stored <= megabyteFrom.stored) return {};
  std::string text = Fixed4Text(sizeFigure(b), separator);
  text += bandOf(b).unit;
  text += Fixed4Text(b, separator);
  text += closing;
  return text;
}

}  // namespace zalvek
