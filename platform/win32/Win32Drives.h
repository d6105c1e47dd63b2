#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Win32DriveWorker.h"
#include "toolkit/DriveQueries.h"
#include "toolkit/ReadScheduler.h"

namespace zalvek {

// The drive queries on kernel32: GetDiskFreeSpaceA, GetDriveTypeA and GetVolumeInformationW
// for the root path. Each drive is read on its own worker thread (one per letter, so at most
// 24), as ReadScheduler says: at beginPass() the drives are read together and waited for once,
// until the deadline; the pass's questions are answered from what came in. A drive that answers
// after the deadline shows its figures at the next pass; one that has not answered since the
// previous pass began reads absent (free space failed, kind unknown, no label); one whose read
// is still stuck gets no new one until it returns. So a dead network drive costs one pass at
// most one deadline, and later passes nothing.
// A letter that names no drive at all (not in GetLogicalDrives, which reads the system's drive
// mappings and touches no drive) is answered as the kernel answers it, absent, without a
// thread: most of C: to Z: are such letters, and a thread costs memory. The map is read once a
// pass, at its beginning: reading it costs calls to the system (under Wine, a dozen context
// switches).
class Win32Drives : public DriveQueries {
 public:
  using Schedule = ReadScheduler<char, Win32DriveWorker::Answer>;
  static constexpr std::chrono::milliseconds kDefaultDeadline = Schedule::kDeadline;
  // The letters with a drive behind them, bit 0 for A:.
  using LetterMap = std::function<DWORD()>;

  // Tests put other queries and drive letters in place of the kernel's.
  explicit Win32Drives(std::chrono::milliseconds deadline = kDefaultDeadline,
                       Win32DriveWorker::Call queries = &Win32DriveWorker::kernelQueries,
                       LetterMap letters = &GetLogicalDrives);
  Win32Drives(const Win32Drives&) = delete;
  Win32Drives& operator=(const Win32Drives&) = delete;

  void beginPass() override;
  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view rootPath) override;
  DriveKind getDriveType(std::string_view rootPath) override;
  std::string getVolumeLabel(std::string_view rootPath) override;
  // The volume's serial number, as the label's read found it.
  std::uint64_t volumeIdentity(std::string_view rootPath) override;

  // After a pass, for a program that reports on the drives (and for tests): the letters whose
  // drive did not answer within the pass's deadline, in order.
  std::vector<char> stuckLetters() const { return schedule_.stuck(); }

 private:
  void takeIn();
  bool mapped(char letter) const { return (letterMap_ >> (letter - 'A') & 1) != 0; }

  Schedule schedule_;
  Win32DriveWorker::Call queries_;
  LetterMap letters_;
  DWORD letterMap_ = 0;
  std::map<char, std::unique_ptr<Win32DriveWorker>> workers_;
  std::set<char> reading_;  // letters whose read has started and not been taken in
};

}  // namespace zalvek
