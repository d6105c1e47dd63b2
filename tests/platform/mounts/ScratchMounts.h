#pragma once

#include <cstdint>
#include <string>

namespace zalvek::test {

// Mounting helpers for the tests that run in the private mount namespace. Each throws
// std::runtime_error with the reason when it fails.

// A tmpfs of the given size ("10m", "20t"; "0" is unlimited and reports no blocks), mounted with
// the given source text, which is all that mountinfo shows of it; creates the mount point.
void mountTmpfs(const std::string& mountPoint, const std::string& size,
                const std::string& source = "tmpfs");

// An ext4 image file of sizeMiB with the given label, loop-mounted at mountPoint.
void mountExt4Image(const std::string& image, int sizeMiB, const std::string& label,
                    const std::string& mountPoint);

// Detaches the mount at mountPoint with everything below it.
void unmount(const std::string& mountPoint);

// The block device number of the filesystem mounted at mountPoint.
std::uint64_t deviceOf(const std::string& mountPoint);

// df's figures in bytes for the filesystem at path.
struct DfFigures {
  std::uint64_t used = 0;
  std::uint64_t available = 0;
};
DfFigures df(const std::string& path);

// Why loop devices or FUSE cannot be used here; empty when they can.
std::string loopDevicesProblem();
std::string fuseProblem();

}  // namespace zalvek::test
