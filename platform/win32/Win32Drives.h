#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/Win32DriveWorker.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// The drive queries on kernel32: GetDiskFreeSpaceA, GetDriveTypeA and GetVolumeInformationW
// for the root path. Each drive's queries run on that drive's own worker thread; the caller
// waits at most the deadline, then the drive reads as absent (free space failed, kind unknown,
// no label), and a drive whose query is still stuck gets no new one until it returns. So a dead
// network drive costs one pass at most one deadline, and later passes nothing.
// A letter that names no drive at all (not in GetLogicalDrives, which reads the system's drive
// mappings and touches no drive) is answered as the kernel answers it, absent, without a
// thread: most of C: to Z: are such letters, and a thread costs memory. The map is read once a
// pass, at its beginning: reading it costs calls to the system (under Wine, a dozen context
// switches).
class Win32Drives : public DriveQueries {
 public:
  static constexpr std::chrono::milliseconds kDefaultDeadline{50};
  // The letters with a drive behind them, bit 0 for A:.
  using LetterMap = std::function<DWORD()>;

  // Tests put other queries and drive letters in place of the kernel's.
  explicit Win32Drives(std::chrono::milliseconds deadline = kDefaultDeadline,
                       Win32DriveWorker::Call queries = &Win32DriveWorker::kernelQueries,
                       LetterMap letters = &GetLogicalDrives);
  ~Win32Drives() override;
  Win32Drives(const Win32Drives&) = delete;
  Win32Drives& operator=(const Win32Drives&) = delete;

  void beginPass() override;
  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view rootPath) override;
  DriveKind getDriveType(std::string_view rootPath) override;
  std::string getVolumeLabel(std::string_view rootPath) override;

 private:
  const Win32DriveWorker::Answer* ask(std::string_view rootPath, Win32DriveWorker::Query query);
  DWORD letterMap();

  DWORD deadlineMs_;
  Win32DriveWorker::Call queries_;
  LetterMap letters_;
  DWORD letterMap_ = 0;
  bool letterMapRead_ = false;
  std::map<std::string, std::unique_ptr<Win32DriveWorker>, std::less<>> workers_;
};

}  // namespace zalvek
