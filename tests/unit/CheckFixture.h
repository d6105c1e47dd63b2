#pragma once

#include <map>
#include <string>
#include <vector>

#include "check/CheckProgram.h"
#include "check/DriveDirectory.h"
#include "platform/sim/SimDrives.h"

namespace zalvek::test {

// Mount points and stuck volumes given by the test.
class SimDirectory : public DriveDirectory {
 public:
  std::map<char, std::string> mountPoints;
  std::vector<StuckVolume> stuck;

  std::string mountPointOf(char letter) override {
    const auto it = mountPoints.find(letter);
    return it != mountPoints.end() ? it->second : std::string();
  }
  std::vector<StuckVolume> stuckVolumes() override { return stuck; }
};

// zalvek-check over scripted drives.
struct SimCheck {
  SimDrives drives;
  SimDirectory directory;
  std::string decimalSymbol = ",";

  // A drive of `total` clusters of 1000 bytes, `free` of them free, mounted at `mountPoint`.
  void disk(char letter, std::uint32_t free, std::uint32_t total, const std::string& mountPoint,
            DriveKind kind = DriveKind::Fixed, std::string label = {}) {
    drives.set(letter, {2, 500, free, total}, kind, std::move(label));
    directory.mountPoints[letter] = mountPoint;
  }

  CheckRun run(const std::vector<std::string>& args) {
    CheckOptions options;
    if (auto end = readArguments(args, options)) return *end;
    return runCheck(options, {drives, directory, decimalSymbol});
  }
};

}  // namespace zalvek::test
