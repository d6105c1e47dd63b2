#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zalvek {

// Kinds of drive, with the codes the Windows drive-type query returns.
enum DriveKindCode : unsigned {
  DRIVE_UNKNOWN = 0,
  DRIVE_NO_ROOT_DIR = 1,
  DRIVE_REMOVABLE = 2,
  DRIVE_FIXED = 3,
  DRIVE_REMOTE = 4,
  DRIVE_CDROM = 5,
  DRIVE_RAMDISK = 6,
};

// The four numbers of the free-space query.
struct ClusterCounts {
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerSector = 0;
  std::uint32_t freeClusters = 0;
  std::uint32_t totalClusters = 0;
  friend bool operator==(const ClusterCounts&, const ClusterCounts&) = default;
};

// The three questions the scan asks about a drive letter. The root path is the letter followed
// by ":\" (for example "C:\"). Calls come from the user-interface thread.
class DriveQueries {
 public:
  virtual ~DriveQueries() = default;

  // On success returns true and writes all four counts; on failure returns false and leaves the
  // four variables as they were.
  virtual bool getDiskFreeSpace(std::string_view rootPath, std::uint32_t& sectorsPerCluster,
                                std::uint32_t& bytesPerSector, std::uint32_t& freeClusters,
                                std::uint32_t& totalClusters) = 0;

  // The drive kind code; 0 when it cannot be determined, 1 when nothing is behind the letter.
  virtual unsigned getDriveType(std::string_view rootPath) = 0;

  // The volume label as UTF-8, up to its first NUL; empty when the volume has none or the
  // query fails.
  virtual std::string getVolumeLabel(std::string_view rootPath) = 0;
};

}  // namespace zalvek
