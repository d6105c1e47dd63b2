#pragma once

#include <string>

#include "check/CheckOptions.h"
#include "check/DriveReading.h"

namespace zalvek {

// The plugin states and their exit codes.
enum class PluginState { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };

// "OK", "WARNING", "CRITICAL", "UNKNOWN".
const char* stateName(PluginState state);

// The worse of two states: CRITICAL, then WARNING, then UNKNOWN, then OK.
PluginState worse(PluginState a, PluginState b);

// A measured drive's state: UNKNOWN without figures ("pas de disque"), OK for a CD-ROM (which
// never alerts), else CRITICAL or WARNING below that threshold, else OK.
PluginState driveState(const DriveReading& drive, const CheckOptions& options);

struct PluginReport {
  PluginState state = PluginState::Unknown;
  // The status line with the performance data, then one line per chosen drive or volume.
  std::string output;
};

// The plugin's verdict on a pass, in the Monitoring Plugins' form:
//   ZALVEK CRITICAL - D: 3%libre (/media/data) | 'C:'=5200000000B;;1000000000:;0;20000000000 ...
//   C: 26%libre 4,836Go (5200000000octets) sur 18,6Go (20000000000octets) (Local -DATA) [/]
//   D: 3%libre ...
// The status line names the drives that are not OK, or the least free one when all are.
PluginReport pluginReport(const PassReading& pass, const CheckOptions& options);

}  // namespace zalvek
