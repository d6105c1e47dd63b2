#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/CheckOptions.h"
#include "check/DriveDirectory.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// What a platform's main gives the check.
struct CheckSystem {
  DriveQueries& drives;
  DriveDirectory& directory;
  std::string decimalSymbol;  // the user's, as the window reads it
};

struct CheckRun {
  int exitCode = 3;
  std::string output;  // for the standard output, UTF-8
};

// Reads the arguments after the program's name into `options`. Returns the run to end with when
// there is no pass to make: the help or the version (exit code 0), or for bad arguments the
// reason and the usage (3).
std::optional<CheckRun> readArguments(const std::vector<std::string>& args, CheckOptions& options);

// One pass, then the plugin's report (exit code 0 to 3) or --prometheus's file (0; 3 when it
// cannot be written).
CheckRun runCheck(const CheckOptions& options, CheckSystem system);

}  // namespace zalvek
