#include "platform/win32/Win32Drives.h"

namespace zalvek {

Win32Drives::Win32Drives(std::chrono::milliseconds deadline, Win32DriveWorker::Call queries)
    : deadlineMs_(static_cast<DWORD>(deadline.count())), queries_(std::move(queries)) {}

Win32Drives::~Win32Drives() = default;

const Win32DriveWorker::Answer* Win32Drives::ask(std::string_view rootPath,
                                                 Win32DriveWorker::Query query) {
  auto it = workers_.find(rootPath);
  if (it == workers_.end()) {
    it = workers_
             .emplace(std::string(rootPath),
                      std::make_unique<Win32DriveWorker>(std::string(rootPath), queries_))
             .first;
  }
  Win32DriveWorker& worker = *it->second;
  return worker.ask(query, deadlineMs_) ? &worker.answer() : nullptr;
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
