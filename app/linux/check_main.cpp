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

// The drive layer as the check sees it. A volume that holds a letter but read absent in the pass
// did not answer within the deadline: the layer keeps a letter only for a volume it has seen
// with blocks.
class LinuxCheckDrives : public zalvek::DriveQueries, public zalvek::DriveDirectory {
 public:
  void beginPass() override { drives_.beginPass(); }
  std::optional<zalvek::ClusterCounts> getDiskFreeSpace(std::string_view rootPath) override {
    auto counts = drives_.getDiskFreeSpace(rootPath);
    if (!counts && rootPath.size() >= 2 && rootPath[1] == ':') absent_.push_back(rootPath[0]);
    return counts;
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
    for (char letter : absent_) {
      std::string mountPoint = drives_.mountPointOf(letter);
      if (!mountPoint.empty()) stuck.push_back({std::move(mountPoint), letter});
    }
    return stuck;
  }

 private:
  zalvek::LinuxDrives drives_;
  std::vector<char> absent_;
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
