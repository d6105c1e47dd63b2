#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/Threshold.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// What the command line asks of one run.
struct CheckOptions {
  enum class Action { Check, Help, Version };
  Action action = Action::Check;

  Threshold warning;
  Threshold critical;  // below 5 % free when no -c is given, as the window's alert
  // Drives chosen by letter ('D') or by mount point; every drive when both are empty.
  std::vector<char> letters;
  std::vector<std::string> mountPoints;
  std::vector<std::string> excludedKinds;  // kind names (kindName)
  bool stuckUnknown = false;  // a volume that does not answer is UNKNOWN instead of CRITICAL
  std::optional<std::string> prometheusFile;  // UTF-8 path: write the textfile and exit 0
};

// Reads the arguments after the program's name. Throws std::invalid_argument with a French
// message for an argument it cannot take.
CheckOptions parseCheckOptions(const std::vector<std::string>& args);

// The name of a kind in options and Prometheus labels: "fixed", "network", "cdrom",
// "removable", "ramdisk", "unknown".
std::string kindName(DriveKind kind);

// The usage lines, and the whole help text.
std::string usageText();
std::string helpText();

}  // namespace zalvek
