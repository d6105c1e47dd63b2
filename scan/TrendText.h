#pragma once

#include <string>

#include "scan/TrendRule.h"

namespace zalvek {

// The row's hint and accessible description for a trend, with the span it was measured over:
// "Au rythme actuel : plein dans 3 h 10 (mesuré sur 40 min)", "Stable (mesuré sur 40 min)",
// "Espace en hausse (mesuré sur 40 min)"; empty when the trend says nothing. The time to full
// is counted down to the minute below a day ("plein dans 25 min", "plein dans 3 h 05"), in
// whole days from a day on ("plein dans 2 j"), and is at least a minute.
std::string trendText(const Trend& trend);

}  // namespace zalvek
