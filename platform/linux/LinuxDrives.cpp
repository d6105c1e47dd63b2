#include "platform/linux/LinuxDrives.h"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "platform/linux/BlockDevice.h"
#include "platform/linux/ClusterCounts.h"
#include "platform/linux/FilesystemSpace.h"
#include "platform/linux/MountFilter.h"
#include "platform/linux/MountInfo.h"
#include "platform/linux/VolumeKind.h"
#include "platform/linux/VolumeLabel.h"
#include "platform/linux/VolumeWorker.h"

namespace zalvek {

namespace {

constexpr const char* kByLabelDir = "/dev/disk/by-label";

using SpaceAnswer = std::optional<FilesystemSpace>;

}  // namespace

struct LinuxDrives::Volume {
  MountEntry mount;
  unsigned kind = DRIVE_UNKNOWN;
  std::optional<DeviceNumber> device;
  bool empty = false;  // reported no blocks: holds no letter while it stays mounted
  VolumeWorker worker;
};

LinuxDrives::LinuxDrives(const std::string& mountInfoPath, std::string sysfsRoot,
                         std::chrono::milliseconds deadline)
    : table_(mountInfoPath), sysfsRoot_(std::move(sysfsRoot)), deadline_(deadline) {
  refresh();
}

LinuxDrives::~LinuxDrives() = default;

bool LinuxDrives::getDiskFreeSpace(std::string_view rootPath, std::uint32_t& sectorsPerCluster,
                                   std::uint32_t& bytesPerSector, std::uint32_t& freeClusters,
                                   std::uint32_t& totalClusters) {
  refreshIfChanged();
  Volume* volume = volumeAt(rootPath);
  if (volume == nullptr) return false;
  auto answer = std::make_shared<SpaceAnswer>();
  const auto call = [answer, path = volume->mount.mountPoint] { *answer = statFilesystem(path); };
  if (!volume->worker.run(call, VolumeWorker::Clock::now() + deadline_) || !*answer) return false;
  if ((*answer)->blocks == 0) {
    volume->empty = true;
    updateLetters();
    return false;
  }
  const auto counts = toClusterCounts(**answer);
  if (!counts) return false;
  sectorsPerCluster = counts->sectorsPerCluster;
  bytesPerSector = counts->bytesPerSector;
  freeClusters = counts->freeClusters;
  totalClusters = counts->totalClusters;
  return true;
}

unsigned LinuxDrives::getDriveType(std::string_view rootPath) {
  refreshIfChanged();
  const Volume* volume = volumeAt(rootPath);
  return volume != nullptr ? volume->kind : DRIVE_NO_ROOT_DIR;
}

std::string LinuxDrives::getVolumeLabel(std::string_view rootPath) {
  refreshIfChanged();
  Volume* volume = volumeAt(rootPath);
  if (volume == nullptr) return {};
  if (volume->kind == DRIVE_REMOTE) return shareName(volume->mount.source);
  auto label = std::make_shared<std::string>();
  const auto call = [label, path = volume->mount.mountPoint, device = volume->device] {
    *label = readVolumeLabel(path, device, kByLabelDir);
  };
  if (!volume->worker.run(call, VolumeWorker::Clock::now() + deadline_)) return {};
  return *label;
}

std::string LinuxDrives::mountPointOf(char letter) {
  refreshIfChanged();
  const std::string* mountPoint = letters_.at(letter);
  return mountPoint != nullptr ? *mountPoint : std::string();
}

void LinuxDrives::refreshIfChanged() {
  if (table_.changed()) refresh();
}

void LinuxDrives::refresh() {
  const std::optional<std::string> text = table_.read();
  if (!text) return;  // keep what was known rather than drop every volume

  std::map<std::string, std::unique_ptr<Volume>> current;
  std::vector<Volume*> fresh;
  for (MountEntry& entry : selectVolumes(parseMountInfo(*text))) {
    const auto known = volumes_.find(entry.mountPoint);
    if (known != volumes_.end() && known->second->mount.mountId == entry.mountId) {
      current.insert(volumes_.extract(known));
      continue;
    }
    auto volume = std::make_unique<Volume>();
    volume->device = blockDeviceOf(entry);
    const bool removable = volume->device && isRemovableDevice(sysfsRoot_, *volume->device);
    volume->kind = volumeKind(entry, removable);
    volume->mount = std::move(entry);
    fresh.push_back(volume.get());
    current.emplace(volume->mount.mountPoint, std::move(volume));
  }
  // What is left has been unmounted: its worker is joined, or detached if stuck.
  volumes_ = std::move(current);
  probe(fresh);
  updateLetters();
}

// Newly mounted volumes answer once before they get a letter, all at the same time within one
// deadline, so that filesystems without blocks are left out. One that does not answer in time
// gets its letter and shows as absent until it does.
void LinuxDrives::probe(const std::vector<Volume*>& fresh) {
  std::vector<std::pair<Volume*, std::shared_ptr<SpaceAnswer>>> asked;
  for (Volume* volume : fresh) {
    auto answer = std::make_shared<SpaceAnswer>();
    volume->worker.start(
        [answer, path = volume->mount.mountPoint] { *answer = statFilesystem(path); });
    asked.emplace_back(volume, std::move(answer));
  }
  const auto deadline = VolumeWorker::Clock::now() + deadline_;
  for (auto& [volume, answer] : asked) {
    if (volume->worker.waitUntil(deadline) && *answer && (*answer)->blocks == 0) {
      volume->empty = true;
    }
  }
}

void LinuxDrives::updateLetters() {
  std::vector<LetterCandidate> mounted;
  for (const auto& [mountPoint, volume] : volumes_) {
    if (!volume->empty) mounted.push_back({mountPoint, volume->kind});
  }
  letters_.update(mounted);
}

LinuxDrives::Volume* LinuxDrives::volumeAt(std::string_view rootPath) {
  if (rootPath.size() < 2 || rootPath[1] != ':') return nullptr;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rootPath[0])));
  const std::string* mountPoint = letters_.at(letter);
  if (mountPoint == nullptr) return nullptr;
  const auto found = volumes_.find(*mountPoint);
  return found != volumes_.end() ? found->second.get() : nullptr;
}

}  // namespace zalvek
