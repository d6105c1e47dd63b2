#include "platform/win32/Win32Drives.h"

namespace zalvek {

namespace {

// What the kernel answers for a letter with no drive: no free space, no root directory, no label.
const Win32DriveWorker::Answer kNoDrive{false, {}, DriveKind::NoRootDir, {}};

// The letter's bit in GetLogicalDrives' map; 0 for a root path that starts with no letter.
DWORD letterBit(std::string_view rootPath) {
  if (rootPath.empty()) return 0;
  const char c = rootPath.front();
  if (c >= 'A' && c <= 'Z') return DWORD{1} << (c - 'A');
  if (c >= 'a' && c <= 'z') return DWORD{1} << (c - 'a');
  return 0;
}

}  // namespace

Win32Drives::Win32Drives(std::chrono::milliseconds deadline, Win32DriveWorker::Call queries,
                         LetterMap letters)
    : deadlineMs_(static_cast<DWORD>(deadline.count())),
      queries_(std::move(queries)),
      letters_(std::move(letters)) {}

Win32Drives::~Win32Drives() = default;

const Win32DriveWorker::Answer* Win32Drives::ask(std::string_view rootPath,
                                                 Win32DriveWorker::Query query) {
  auto it = workers_.find(rootPath);
  const DWORD bit = letterBit(rootPath);
  if (bit != 0 && (letterMap() & bit) == 0) {
    // The drive went (or never was): its thread goes too, let go if it is still stuck.
    if (it != workers_.end()) workers_.erase(it);
    return &kNoDrive;
  }
  if (it == workers_.end()) {
    it = workers_
             .emplace(std::string(rootPath),
                      std::make_unique<Win32DriveWorker>(std::string(rootPath), queries_))
             .first;
  }
  Win32DriveWorker& worker = *it->second;
  return worker.ask(query, deadlineMs_) ? &worker.answer() : nullptr;
}

void Win32Drives::beginPass() {
  letterMap_ = letters_();
  letterMapRead_ = true;
}

DWORD Win32Drives::letterMap() {
  if (!letterMapRead_) beginPass();
  return letterMap_;
}

std::optional<ClusterCounts> Win32Drives::getDiskFreeSpace(std::string_view rootPath) {
  const auto* answer = ask(rootPath, Win32DriveWorker::Query::FreeSpace);
  if (answer == nullptr || !answer->freeSpaceFound) return std::nullopt;
  return answer->counts;
}

DriveKind Win32Drives::getDriveType(std::string_view rootPath) {
  const auto* answer = ask(rootPath, Win32DriveWorker::Query::Type);
  return answer != nullptr ? answer->type : DriveKind::Unknown;
}

std::string Win32Drives::getVolumeLabel(std::string_view rootPath) {
  const auto* answer = ask(rootPath, Win32DriveWorker::Query::Label);
  return answer != nullptr ? answer->label : std::string();
}

}  // namespace zalvek
