// zalvek-check on Linux: one pass over the mounted filesystems behind the drive letters, reported
// to a monitoring engine (a plugin's status and exit code, or node_exporter's textfile).

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/CheckProgram.h"
#include "platform/linux/DecimalSymbol.h"
#include "platform/linux/LinuxDrives.h"

namespace {

// The drive layer as the check sees it: where each letter's volume is, and which volumes did not
// answer within the pass's deadline (with or without a letter).
class LinuxCheckDrives : public zalvek::DriveQueries, public zalvek::DriveDirectory {
 public:
  void beginPass() override { drives_.beginPass(); }
  std::optional<zalvek::ClusterCounts> getDiskFreeSpace(std::string_view rootPath) override {
    return drives_.getDiskFreeSpace(rootPath);
  }
  zalvek::DriveKind getDriveType(std::string_view rootPath) override {
    return drives_.getDriveType(rootPath);
  }
  std::string getVolumeLabel(std::string_view rootPath) override {
    return drives_.getVolumeLabel(rootPath);
  }
  std::string mountPointOf(char letter) override { return drives_.mountPointOf(letter); }
  std::vector<zalvek::StuckVolume> stuckVolumes() override {
    std::vector<zalvek::StuckVolume> stuck;
    for (const auto& volume : drives_.stuckVolumes()) {
      stuck.push_back({volume.mountPoint,
                       volume.letter != '\0' ? std::optional<char>(volume.letter) : std::nullopt});
    }
    return stuck;
  }

 private:
  zalvek::LinuxDrives drives_;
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
  LinuxCheckDrives drives;
  return finish(zalvek::runCheck(options, {drives, drives, zalvek::userDecimalSymbol()}));
}
