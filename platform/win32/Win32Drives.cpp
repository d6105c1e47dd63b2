#include "platform/win32/Win32Drives.h"

#include <algorithm>

namespace zalvek {

Win32Drives::Win32Drives(std::chrono::milliseconds deadline, Win32DriveWorker::Call queries,
                         LetterMap letters)
    : schedule_(deadline), queries_(std::move(queries)), letters_(std::move(letters)) {}

void Win32Drives::beginPass() {
  const auto start = std::chrono::steady_clock::now();
  takeIn();  // reads that returned since the last pass
  letterMap_ = letters_();
  // A drive that went takes its thread with it, unless a read still holds that thread: the
  // letter then keeps it, and a drive back behind it is not read until the read returns.
  std::erase_if(workers_, [&](const auto& worker) {
    return !mapped(worker.first) && !reading_.contains(worker.first);
  });

  std::vector<Schedule::Volume> drives;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (mapped(letter)) drives.push_back({letter, true});
  }
  std::vector<HANDLE> reads;
  for (const char letter : schedule_.beginPass(start, drives, 0)) {
    auto& worker = workers_[letter];
    if (!worker) {
      worker = std::make_unique<Win32DriveWorker>(std::string{letter, ':', '\\'}, queries_);
    }
    if (worker->start()) {
      reading_.insert(letter);
      reads.push_back(worker->idleEvent());
    } else {
      // Its thread could not be started: made again and asked at the next pass.
      schedule_.withdrawn(letter);
      workers_.erase(letter);
    }
  }
  if (!reads.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        schedule_.waitUntil() - std::chrono::steady_clock::now());
    WaitForMultipleObjects(
        static_cast<DWORD>(reads.size()), reads.data(), TRUE,
        static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    takeIn();
  }
  schedule_.endWait();
}

void Win32Drives::takeIn() {
  std::erase_if(reading_, [&](char letter) {
    const Win32DriveWorker& worker = *workers_.at(letter);
    if (!worker.idle()) return false;
    schedule_.answered(letter, worker.answer(), false);
    return true;
  });
}

std::optional<ClusterCounts> Win32Drives::getDiskFreeSpace(std::string_view rootPath) {
  const std::optional<char> letter = driveLetterOf(rootPath);
  if (!letter || !mapped(*letter)) return std::nullopt;
  const Win32DriveWorker::Answer* answer = schedule_.shown(*letter);
  if (answer == nullptr || !answer->freeSpaceFound) return std::nullopt;
  return answer->counts;
}

DriveKind Win32Drives::getDriveType(std::string_view rootPath) {
  const std::optional<char> letter = driveLetterOf(rootPath);
  if (!letter || !mapped(*letter)) return DriveKind::NoRootDir;  // as the kernel answers
  const Win32DriveWorker::Answer* answer = schedule_.shown(*letter);
  return answer != nullptr ? answer->type : DriveKind::Unknown;
}

std::string Win32Drives::getVolumeLabel(std::string_view rootPath) {
  const std::optional<char> letter = driveLetterOf(rootPath);
  if (!letter || !mapped(*letter)) return {};
  const Win32DriveWorker::Answer* answer = schedule_.shown(*letter);
  return answer != nullptr ? answer->label : std::string();
}

std::uint64_t Win32Drives::volumeIdentity(std::string_view rootPath) {
  const std::optional<char> letter = driveLetterOf(rootPath);
  if (!letter || !mapped(*letter)) return 0;
  const Win32DriveWorker::Answer* answer = schedule_.shown(*letter);
  return answer != nullptr ? answer->serial : 0;
}

}  // namespace zalvek
