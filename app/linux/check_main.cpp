// zalvek-check on Linux: one pass over the mounted filesystems behind the drive letters, reported
// to a monitoring engine (a plugin's status and exit code, or node_exporter's textfile).

#include <cstdio>
#include <string>
#include <vector>

#include "check/CheckProgram.h"
#include "platform/linux/DecimalSymbol.h"
#include "platform/linux/LinuxDrives.h"

namespace {

class LinuxDirectory : public zalvek::DriveDirectory {
 public:
  explicit LinuxDirectory(zalvek::LinuxDrives& drives) : drives_(drives) {}
  std::string mountPointOf(char letter) override { return drives_.mountPointOf(letter); }
  std::vector<zalvek::StuckVolume> stuckVolumes() override { return {}; }

 private:
  zalvek::LinuxDrives& drives_;
};

int finish(const zalvek::CheckRun& run) {
  std::fwrite(run.output.data(), 1, run.output.size(), stdout);
  return std::fflush(stdout) == 0 ? run.exitCode : 3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  zalvek::CheckOptions options;
  if (const auto end = zalvek::readArguments(args, options)) return finish(*end);
  // A volume that never answers keeps a thread of the drive layer; it is let go, not waited for.
  zalvek::LinuxDrives drives;
  LinuxDirectory directory(drives);
  return finish(zalvek::runCheck(options, {drives, directory, zalvek::userDecimalSymbol()}));
}
