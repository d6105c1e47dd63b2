#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/DriveDirectory.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// One present drive of a pass, with the figures and texts its row in the window shows.
struct DriveReading {
  char letter = 'C';
  std::string mountPoint;
  // A measurement that faulted or whose percentage cannot be formed: the window's "pas de
  // disque", with no figures.
  bool broken = false;
  std::uint64_t freeBytes = 0;
  std::uint64_t totalBytes = 0;
  std::int32_t freeRate = 0;
  DriveKind kind = DriveKind::Unknown;
  std::string label;
  std::string rate;     // "26%libre", or "pas de disque"
  std::string comment;  // "4,836Go (5200000000octets) sur 18,6Go (20000000000octets) (Local -DATA)"
};

// A volume that did not answer, with its kind when it holds a letter.
struct StuckReading {
  StuckVolume volume;
  DriveKind kind = DriveKind::Unknown;
};

struct PassReading {
  std::vector<DriveReading> drives;  // C: to Z:, present drives only
  std::vector<StuckReading> stuck;
};

// One pass over C: to Z: on the window's rules: the same measurement, percentage and texts for
// each drive, the decimal separator given. A fault of the label query escapes, as it ends the
// window's pass.
PassReading readPass(DriveQueries& drives, DriveDirectory& directory, std::string_view separator);

// The decimal separator the texts use for the user's decimal symbol: the symbol when it is one
// character, "." otherwise.
std::string separatorOf(std::string_view decimalSymbol);

}  // namespace zalvek
