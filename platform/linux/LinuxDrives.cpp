#include "platform/linux/LinuxDrives.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/linux/ClusterCounts.h"
#include "platform/linux/MountFilter.h"
#include "platform/linux/MountInfo.h"

namespace zalvek {

namespace {

using Standing = MountedVolume::Standing;

std::optional<char> driveLetter(std::string_view rootPath) {
  if (rootPath.size() < 2 || rootPath[1] != ':') return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rootPath[0])));
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

// The order in which waiting volumes are asked: "/" (which has C: to itself), then volumes never
// asked in the order their letters would be given, then those left out for having no blocks,
// longest waiting first.
bool askedBefore(const MountedVolume* a, const MountedVolume* b) {
  const auto key = [](const MountedVolume* v) {
    const bool isNew = v->standing() == Standing::New;
    return std::make_tuple(v->mount().mountPoint != "/", !isNew, isNew ? 0 : v->askedAt, v->kind(),
                           std::cref(v->mount().mountPoint));
  };
  return key(a) < key(b);
}

}  // namespace

LinuxDrives::LinuxDrives() : LinuxDrives(Settings{}) {}

LinuxDrives::LinuxDrives(Settings settings)
    : settings_(std::move(settings)), table_(settings_.mountInfoPath) {
  if (!settings_.startWorker) settings_.startWorker = [] { return VolumeWorker::create(); };
  const auto deadline = Clock::now() + settings_.deadline;
  reloadTable();
  admit(deadline);
}

LinuxDrives::~LinuxDrives() = default;

std::optional<ClusterCounts> LinuxDrives::getDiskFreeSpace(std::string_view rootPath) {
  // One deadline for all the query waits for, whatever the mount table brings.
  const auto deadline = Clock::now() + settings_.deadline;
  const std::optional<char> letter = driveLetter(rootPath);
  if (!letter) return std::nullopt;
  const bool newPass = !lastLetter_ || *letter <= *lastLetter_;
  lastLetter_ = letter;
  const bool changed = table_.changed();
  if (changed) reloadTable();
  if (changed || newPass) admit(deadline);
  if (newPass) visitAll(deadline);

  MountedVolume* volume = volumeAt(*letter);
  if (volume == nullptr) return std::nullopt;
  volume->collect(Clock::now());  // an answer that came in since, without waiting
  // A volume that took its letter during the pass was not visited with the others.
  if (volume->visitedInPass != passes_ && volume->standing() != Standing::Empty &&
      volume->startVisit(settings_.startWorker)) {
    volume->visitedInPass = passes_;
    volume->collect(deadline);
  }
  if (volume->standing() == Standing::Empty) {
    volume->hide();
    updateLetters();
    releaseUnneededWorkers();
    return std::nullopt;
  }
  const std::optional<VolumeReading>& reading = volume->show();
  if (!reading || !reading->space) return std::nullopt;
  return toClusterCounts(*reading->space);
}

DriveKind LinuxDrives::getDriveType(std::string_view rootPath) {
  const MountedVolume* volume = volumeAt(rootPath);
  return volume != nullptr ? volume->kind() : DriveKind::NoRootDir;
}

std::string LinuxDrives::getVolumeLabel(std::string_view rootPath) {
  const MountedVolume* volume = volumeAt(rootPath);
  if (volume == nullptr || !volume->shown()) return {};
  return volume->shown()->label;
}

std::string LinuxDrives::mountPointOf(char letter) {
  if (table_.changed()) {
    const auto deadline = Clock::now() + settings_.deadline;
    reloadTable();
    admit(deadline);
  }
  const std::string* mountPoint = letters_.at(letter);
  return mountPoint != nullptr ? *mountPoint : std::string();
}

int LinuxDrives::workers() const {
  return static_cast<int>(std::count_if(volumes_.begin(), volumes_.end(), [](const auto& entry) {
    return entry.second->hasWorker();
  }));
}

void LinuxDrives::reloadTable() {
  const std::optional<std::string> text = table_.read();
  if (!text) return;  // keep what was known rather than drop every volume

  std::map<std::string, std::unique_ptr<MountedVolume>> current;
  for (MountEntry& entry : selectVolumes(parseMountInfo(*text))) {
    const auto known = volumes_.find(entry.mountPoint);
    if (known != volumes_.end() && known->second->mount().mountId == entry.mountId) {
      current.insert(volumes_.extract(known));
      continue;
    }
    std::string mountPoint = entry.mountPoint;
    current.emplace(std::move(mountPoint),
                    std::make_unique<MountedVolume>(std::move(entry), settings_.sysfsRoot,
                                                    settings_.byLabelDir));
  }
  // What is left has been unmounted: its worker is joined, or detached if stuck.
  volumes_ = std::move(current);
  updateLetters();
}

// Asks waiting volumes whether they have blocks, as many at a time as there are free letters,
// all within the one deadline, and gives letters to those that do. A volume never asked before
// that keeps silent gets its letter all the same and reads absent until it answers.
void LinuxDrives::admit(Clock::time_point deadline) {
  int stuck = 0;
  for (auto& [mountPoint, volume] : volumes_) {
    if (!volume->visiting() || lettered(*volume)) continue;
    if (!volume->collect(Clock::now())) ++stuck;
  }
  updateLetters();

  int reAsks = kSpareWorkers - stuck;
  ++askings_;
  std::set<const MountedVolume*> asked;
  while (Clock::now() < deadline) {
    int places = letters_.freeLetters();
    std::vector<MountedVolume*> waiting;
    for (auto& [mountPoint, volume] : volumes_) {
      if (volume->standing() == Standing::Counted || volume->visiting()) continue;
      if (places == 0 && mountPoint != "/") continue;
      if (!asked.contains(volume.get())) waiting.push_back(volume.get());
    }
    std::sort(waiting.begin(), waiting.end(), askedBefore);

    std::vector<MountedVolume*> batch;
    for (MountedVolume* volume : waiting) {
      const bool root = volume->mount().mountPoint == "/";
      if (!root && places == 0) break;
      asked.insert(volume);
      const bool reAsk = volume->standing() == Standing::Empty;
      if (reAsk && reAsks <= 0) continue;
      if (!volume->startVisit(settings_.startWorker)) continue;  // no thread: a later pass
      volume->askedAt = askings_;
      places -= root ? 0 : 1;
      reAsks -= reAsk ? 1 : 0;
      batch.push_back(volume);
    }
    if (batch.empty()) break;
    for (MountedVolume* volume : batch) {
      if (!volume->collect(deadline)) volume->countSilent();
    }
    updateLetters();
  }
  releaseUnneededWorkers();
}

// Starts the visits of every lettered volume at once and waits for them together: one sleep of
// the calling thread per pass, whatever the number of volumes. The letters' queries then take
// in what came back; a visit still running at the deadline is not waited for again.
void LinuxDrives::visitAll(Clock::time_point deadline) {
  ++passes_;
  auto latch = std::make_shared<VisitLatch>();
  bool started = false;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    MountedVolume* volume = volumeAt(letter);
    if (volume == nullptr) continue;
    volume->collect(Clock::now());
    if (volume->standing() == Standing::Empty) continue;  // its query hides it
    if (!volume->startVisit(settings_.startWorker, latch)) continue;
    volume->visitedInPass = passes_;
    started = true;
  }
  if (started) latch->waitUntil(deadline);
}

void LinuxDrives::updateLetters() {
  std::vector<LetterCandidate> counted;
  for (const auto& [mountPoint, volume] : volumes_) {
    if (volume->standing() == Standing::Counted) counted.push_back({mountPoint, volume->kind()});
  }
  letters_.update(counted);
}

void LinuxDrives::releaseUnneededWorkers() {
  for (auto& [mountPoint, volume] : volumes_) {
    if (volume->hasWorker() && !volume->visiting() && !lettered(*volume)) volume->releaseWorker();
  }
}

bool LinuxDrives::lettered(const MountedVolume& volume) const {
  return letters_.letterOf(volume.mount().mountPoint).has_value();
}

MountedVolume* LinuxDrives::volumeAt(char letter) const {
  const std::string* mountPoint = letters_.at(letter);
  if (mountPoint == nullptr) return nullptr;
  const auto found = volumes_.find(*mountPoint);
  return found != volumes_.end() ? found->second.get() : nullptr;
}

MountedVolume* LinuxDrives::volumeAt(std::string_view rootPath) const {
  const std::optional<char> letter = driveLetter(rootPath);
  return letter ? volumeAt(*letter) : nullptr;
}

}  // namespace zalvek
