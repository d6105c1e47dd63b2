#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zalvek {

// Kinds of drive, with the codes the Windows drive-type query returns. Scoped, so that the
// names stay clear of <windows.h>, which defines DRIVE_FIXED and the others as macros. A query
// may answer a code beyond these (an unknown kind); the enum carries it as it is.
enum class DriveKind : unsigned {
  Unknown = 0,
  NoRootDir = 1,
  Removable = 2,
  Fixed = 3,
  Remote = 4,
  CdRom = 5,
  RamDisk = 6,
};

// The four numbers of the free-space query.
struct ClusterCounts {
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerSector = 0;
  std::uint32_t freeClusters = 0;
  std::uint32_t totalClusters = 0;
  friend bool operator==(const ClusterCounts&, const ClusterCounts&) = default;
};

// The letter a root path begins with, in upper case ('C' for "C:\" and for "c:\"); nullopt when
// it does not begin with a letter and a colon.
inline std::optional<char> driveLetterOf(std::string_view rootPath) {
  if (rootPath.size() < 2 || rootPath[1] != ':') return std::nullopt;
  char letter = rootPath[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

// The three questions the scan asks about a drive letter. The root path is the letter followed
// by ":\" (for example "C:\"). Calls come from the user-interface thread.
//
// The scan asks in passes: beginPass(), then for C: to Z: in order the free space and, for a
// present drive, its kind and label. A backend may read its drives at beginPass() and answer the
// pass's questions from what it found; it never has to guess where a pass begins.
class DriveQueries {
 public:
  virtual ~DriveQueries() = default;

  // A pass begins: called once per pass, before its first question. The default has nothing to
  // prepare.
  virtual void beginPass() {}

  // The drive's cluster counts; nullopt when the query fails (nothing usable behind the letter).
  virtual std::optional<ClusterCounts> getDiskFreeSpace(std::string_view rootPath) = 0;

  // The drive's kind; Unknown when it cannot be determined, NoRootDir when nothing is behind
  // the letter.
  virtual DriveKind getDriveType(std::string_view rootPath) = 0;

  // The volume label as UTF-8, up to its first NUL; empty when the volume has none or the
  // query fails.
  virtual std::string getVolumeLabel(std::string_view rootPath) = 0;

  // Which volume is behind the letter, as far as the system tells one from another (a mount, a
  // serial number): another value means another volume. 0 when it cannot tell. Not one of the
  // pass's questions: the answer comes from what the pass found.
  virtual std::uint64_t volumeIdentity(std::string_view /*rootPath*/) { return 0; }
};

}  // namespace zalvek
