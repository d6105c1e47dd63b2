#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zalvek {

// A volume that did not answer within a pass's deadline.
struct StuckVolume {
  std::string mountPoint;
  std::optional<char> letter;  // 'A' to 'Z', when it holds one
  friend bool operator==(const StuckVolume&, const StuckVolume&) = default;
};

// What the check asks a drive layer besides the three questions of a pass: where each letter's
// volume is, and which volumes the last pass gave up on.
class DriveDirectory {
 public:
  virtual ~DriveDirectory() = default;

  // The mount point behind a letter 'A' to 'Z' ("/media/data", "D:\"); empty when none.
  virtual std::string mountPointOf(char letter) = 0;

  // The volumes that did not answer within the last pass's deadline.
  virtual std::vector<StuckVolume> stuckVolumes() = 0;
};

}  // namespace zalvek
