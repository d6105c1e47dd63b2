/*
 * Keeps the list of mounted volumes current and answers drive queries from it. A pass takes in
 * finished reads, reloads the mount table if it changed, posts the reads that schedule_ asks for
 * to pool_, waits, and takes in what came back. One id per mount ties volumes_, schedule_, pool_
 * and byLetter_ together, with 0 for a letter that has no volume. Queries post no read themselves,
 * so new readings reach them through beginPass().
 */
#include "platform/linux/LinuxDrives.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/linux/BlockDevice.h"
#include "platform/linux/ClusterCounts.h"
#include "platform/linux/MountFilter.h"
#include "platform/linux/MountInfo.h"
#include "platform/linux/VolumeKind.h"

namespace zalvek {

LinuxDrives::LinuxDrives() : LinuxDrives(Settings{}) {}

// settings_ has to be declared before the other members here, which are built from it.
LinuxDrives::LinuxDrives(Settings settings)
    : settings_(std::move(settings)),
      table_(settings_.mountInfoPath),
      schedule_(settings_.deadline),
      pool_(Schedule::kMaxThreads, settings_.mayStartThread,
            settings_.reader ? settings_.reader : ReadPool::Reader(&readVolume)) {
  reloadTable();
}

void LinuxDrives::beginPass() {
  const auto start = std::chrono::steady_clock::now();
  takeIn(pool_.takeDone());  // reads that returned since the last pass
  // A system call each time: a mount made during the pass's millisecond shows at the next pass.
  if (table_.changed()) reloadTable();

  // Those with a letter, "/" always among them, then the others in the order their letters
  // would be given.
  if (letterOrder_.size() != volumes_.size()) {
    // An emptied list means that the mounts or a kind changed, so the sort runs only then. The
    // pointers stay good in between because map nodes do not move.
    letterOrder_.clear();
    for (const auto& [id, volume] : volumes_) letterOrder_.emplace_back(id, &volume);
    std::sort(letterOrder_.begin(), letterOrder_.end(), [](const auto& a, const auto& b) {
      return std::tie(a.second->kind, a.second->mount.mountPoint) <
             std::tie(b.second->kind, b.second->mount.mountPoint);
    });
  }
  std::vector<Schedule::Volume> order;
  for (const bool lettered : {true, false}) {
    for (const auto& [id, volume] : letterOrder_) {
      if ((volume->lettered || volume->mount.mountPoint == "/") == lettered) {
        order.push_back({id, lettered});
      }
    }
  }

  std::vector<ReadPool::Read> reads;
  for (const std::uint64_t id : schedule_.beginPass(start, order, letters_.freeLetters())) {
    reads.push_back({id, addressOf(volumes_.at(id))});
  }
  if (!reads.empty()) {
    pool_.post(std::move(reads));
    pool_.waitUntil(schedule_.waitUntil());
    takeIn(pool_.takeDone());
    // Reads not yet started are taken back, while those under way come in through takeDone() of a
    // later pass.
    for (const std::uint64_t id : pool_.takeBackQueued()) schedule_.withdrawn(id);
  }
  schedule_.endWait();
  // Done last, since a kind learnt in this pass decides from which end of the alphabet a letter
  // comes.
  if (schedule_.takeLettersChanged()) giveLetters();
}

// A path without a drive letter, a letter without a volume, a reading that is absent or holds no
// space, and a total of zero all give nullopt, so the caller cannot tell them apart.
std::optional<ClusterCounts> LinuxDrives::getDiskFreeSpace(std::string_view rootPath) {
  const std::optional<char> letter = driveLetterOf(rootPath);
  if (!letter || idAt(*letter) == 0) return std::nullopt;
  const VolumeReading* reading = schedule_.shown(idAt(*letter));
  if (reading == nullptr || !reading->space) return std::nullopt;
  return toClusterCounts(*reading->space);
}

DriveKind LinuxDrives::getDriveType(std::string_view rootPath) {
  const Volume* volume = volumeAt(rootPath);
  return volume != nullptr ? volume->kind : DriveKind::NoRootDir;
}

std::string LinuxDrives::getVolumeLabel(std::string_view rootPath) {
  const std::optional<char> letter = driveLetterOf(rootPath);
  if (!letter || idAt(*letter) == 0) return {};
  const VolumeReading* reading = schedule_.shown(idAt(*letter));
  return reading != nullptr ? reading->label : std::string();
}

// Another mount at the same place gets a new id from reloadTable(), so the identity changes even
// if the letter does not.
std::uint64_t LinuxDrives::volumeIdentity(std::string_view rootPath) {
  const std::optional<char> letter = driveLetterOf(rootPath);
  return letter ? idAt(*letter) : 0;
}

std::string LinuxDrives::mountPointOf(char letter) const {
  const std::string* mountPoint = letters_.at(letter);
  return mountPoint != nullptr ? *mountPoint : std::string();
}

std::vector<LinuxDrives::StuckVolume> LinuxDrives::stuckVolumes() const {
  std::vector<StuckVolume> stuck;
  for (const std::uint64_t id : schedule_.stuck()) {
    const std::string& mountPoint = volumes_.at(id).mount.mountPoint;
    stuck.push_back(
        {mountPoint, letters_.letterOf(mountPoint).value_or('\0'), schedule_.reading(id)});
  }
  return stuck;
}

// A mount that stays (same mount point, same mount id) keeps what was learnt of it; one mounted
// again is a new volume.
void LinuxDrives::reloadTable() {
  const std::optional<std::string> text = table_.read();
  if (!text) return;  // keep what was known rather than drop every volume
  std::map<std::string, std::uint64_t> known;
  for (const auto& [id, volume] : volumes_) known.emplace(volume.mount.mountPoint, id);

  std::map<std::uint64_t, Volume> current;
  for (MountEntry& entry : selectVolumes(parseMountInfo(*text))) {
    const auto found = known.find(entry.mountPoint);
    if (found != known.end() && volumes_.at(found->second).mount.mountId == entry.mountId) {
      // The map node moves over whole, so the volume keeps its id and with it whatever schedule_
      // holds under that id.
      current.insert(volumes_.extract(found->second));
      continue;
    }
    Volume volume;
    volume.device = realDeviceOf(entry);
    volume.lookUpDevice = needsDeviceLookup(entry);
    // Without a device to ask, as for tmpfs, the kind set below is final. For device 8:1 it is
    // provisional, taken as not removable until a read reports the flag.
    volume.kindRead = !volume.device && !volume.lookUpDevice;
    volume.kind = volumeKind(entry, false);
    volume.mount = std::move(entry);
    current.emplace(++lastId_, std::move(volume));
  }
  volumes_ = std::move(current);
  letterOrder_.clear();
  giveLetters();
}

// What a read learnt of the device, the kind and the label is kept; the label is given to every
// later reading of the same mount.
void LinuxDrives::takeIn(std::vector<ReadPool::Done> done) {
  for (auto& [id, reading] : done) {
    const auto found = volumes_.find(id);
    // A read of a mount that is gone finds no volume, since each new mount gets a fresh id, but it
    // is reported to schedule_ all the same.
    if (found != volumes_.end()) {
      Volume& volume = found->second;
      if (reading.deviceLookedUp) {
        volume.device = reading.device;
        volume.lookUpDevice = false;
        volume.address.reset();
      }
      if (reading.removable) {
        volume.kind = volumeKind(volume.mount, *reading.removable);
        volume.kindRead = true;
        letterOrder_.clear();
        volume.address.reset();
      }
      if (reading.labelRead) {
        volume.label = reading.label;
        volume.address.reset();
      } else if (volume.label) {
        reading.label = *volume.label;
      }
    }
    // Asked before the call, because the evaluation order of arguments is unspecified and the move
    // could empty the reading first.
    const bool empty = reading.empty();
    schedule_.answered(id, std::move(reading), empty);
  }
}

void LinuxDrives::giveLetters() {
  std::vector<LetterCandidate> candidates;
  for (const auto& [id, volume] : volumes_) {
    if (schedule_.wantsLetter(id)) candidates.push_back({volume.mount.mountPoint, volume.kind});
  }
  letters_.update(candidates);
  std::map<std::string_view, std::uint64_t> byMountPoint;
  for (const auto& [id, volume] : volumes_) byMountPoint.emplace(volume.mount.mountPoint, id);
  for (auto& [id, volume] : volumes_) volume.lettered = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string* mountPoint = letters_.at(letter);
    // at() finds each lettered mount point: update() frees the letters of all others, and the
    // candidates come from volumes_.
    const std::uint64_t id = mountPoint != nullptr ? byMountPoint.at(*mountPoint) : 0;
    byLetter_[letter - 'A'] = id;
    if (id != 0) volumes_.at(id).lettered = true;
  }
}

// The address also says what is still to be learnt: the label only while none is known (an empty
// one counts as known), and the sysfs root only while the kind is open. takeIn() resets it after
// each such discovery, so the next read asks for less.
const std::shared_ptr<const VolumeAddress>& LinuxDrives::addressOf(Volume& volume) {
  if (!volume.address) {
    volume.address = std::make_shared<const VolumeAddress>(VolumeAddress{
        volume.mount.mountPoint, volume.mount.source, isNetworkVolume(volume.mount),
        volume.lookUpDevice, volume.device, settings_.byLabelDir, !volume.label.has_value(),
        volume.kindRead ? std::string() : settings_.sysfsRoot});
  }
  return volume.address;
}

const LinuxDrives::Volume* LinuxDrives::volumeAt(std::string_view rootPath) const {
  const std::optional<char> letter = driveLetterOf(rootPath);
  if (!letter || idAt(*letter) == 0) return nullptr;
  return &volumes_.at(idAt(*letter));
}

}  // namespace zalvek
