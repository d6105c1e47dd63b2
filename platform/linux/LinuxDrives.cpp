#include "platform/linux/LinuxDrives.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/linux/ClusterCounts.h"
#include "platform/linux/HangFreeMounts.h"
#include "platform/linux/MountFilter.h"
#include "platform/linux/MountInfo.h"

namespace zalvek {

namespace {

using Standing = MountedVolume::Standing;

// A deadline already passed: take what came in, wait for nothing.
constexpr MountedVolume::Clock::time_point kNoWait{};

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

// Asks the volumes at once and waits for none: the first pass takes their answers in.
LinuxDrives::LinuxDrives(Settings settings)
    : settings_(std::move(settings)), table_(settings_.mountInfoPath) {
  if (!settings_.startWorker) settings_.startWorker = [] { return VolumeWorker::create(); };
  if (!settings_.startReader) settings_.startReader = [] { return BatchReader::create(); };
  reloadTable();
  askNow();
}

LinuxDrives::~LinuxDrives() = default;

// The table is checked once a pass (a system call each time): a mount made during the pass's
// millisecond shows at the next pass.
void LinuxDrives::beginPass() {
  const auto start = Clock::now();
  if (table_.changed()) reloadTable();
  startPass(start);
}

std::optional<ClusterCounts> LinuxDrives::getDiskFreeSpace(std::string_view rootPath) {
  const std::optional<char> letter = driveLetter(rootPath);
  if (!letter) return std::nullopt;
  MountedVolume* volume = volumeAt(*letter);
  if (volume == nullptr) return std::nullopt;
  volume->collect(kNoWait);  // an answer that came in since, without waiting
  // A volume that took its letter during the pass was not visited with the others.
  if (volume->visitedInPass != passes_ && volume->standing() != Standing::Empty) {
    visitLate(*volume);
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
    reloadTable();
    unsettled_ = true;
  }
  if (unsettled_) settle(Clock::now() + settings_.deadline);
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

  const std::vector<MountEntry> table = parseMountInfo(*text);
  const std::unordered_set<std::string> hangFree = hangFreeMountPoints(table);
  std::map<std::string, std::unique_ptr<MountedVolume>> current;
  for (MountEntry& entry : selectVolumes(table)) {
    const bool cannotHang = hangFree.contains(entry.mountPoint);
    const auto known = volumes_.find(entry.mountPoint);
    if (known != volumes_.end() && known->second->mount().mountId == entry.mountId) {
      known->second->setHangFree(cannotHang);
      current.insert(volumes_.extract(known));
      continue;
    }
    std::string mountPoint = entry.mountPoint;
    auto volume = std::make_unique<MountedVolume>(std::move(entry), settings_.sysfsRoot,
                                                  settings_.byLabelDir);
    volume->setHangFree(cannotHang);
    current.emplace(std::move(mountPoint), std::move(volume));
  }
  // What is left has been unmounted: an idle worker is joined, a stuck one kept count of.
  for (auto& [mountPoint, volume] : volumes_) {
    if (std::unique_ptr<VolumeThread> stuck = volume->takeStuckWorker()) {
      strays_.push_back(std::move(stuck));
    }
  }
  volumes_ = std::move(current);
  updateLetters();
}

// One hand-off for the whole pass: the lettered volumes' visits and the waiting volumes' asks
// start together, and the caller waits once for all of them.
void LinuxDrives::startPass(Clock::time_point start) {
  ++passes_;
  lastPassStart_ = passStart_;
  passStart_ = start;
  const auto deadline = passStart_ + waitAllowance();
  MountedVolume::Visits visits = openVisits();
  std::set<const MountedVolume*> asked;
  for (MountedVolume* volume : ask(visits, asked)) volume->visitedInPass = passes_;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    MountedVolume* volume = volumeAt(letter);
    if (volume == nullptr) continue;
    // Still visiting (a dead volume) it gets no new visit in this pass either.
    volume->visitedInPass = passes_;
    volume->collect(kNoWait);
    if (volume->standing() == Standing::Empty) continue;  // its query hides it
    volume->startVisit(visits);
  }
  post(visits, passStart_);
  visits.latch->waitUntil(deadline);
  openLatch_.reset();

  // The waiting volumes' answers, of this pass's asks and of earlier ones.
  if (collectWaiting(kNoWait, true).visits > 0) {
    updateLetters();
    releaseUnneededWorkers();
  }
  unsettled_ = false;
}

LinuxDrives::Clock::duration LinuxDrives::waitAllowance() const {
  return settings_.deadline - std::min<Clock::duration>(kWorkAfterWait, settings_.deadline / 10);
}

// Asks the waiting volumes without waiting: the next pass (or settle) takes the answers in.
void LinuxDrives::askNow() {
  MountedVolume::Visits visits = openVisits();
  std::set<const MountedVolume*> asked;
  ask(visits, asked);
  post(visits);
  openLatch_ = visits.latch;
  unsettled_ = true;
}

// For tools and tests that want the letters as they stand: waits, within the one deadline, for
// the asks still running, and asks further while letters are free.
void LinuxDrives::settle(Clock::time_point deadline) {
  collectWaiting(deadline, true);
  openLatch_.reset();
  updateLetters();
  std::set<const MountedVolume*> asked;
  while (Clock::now() < deadline) {
    MountedVolume::Visits visits = openVisits();
    const std::vector<MountedVolume*> batch = ask(visits, asked);
    post(visits);
    openLatch_.reset();
    if (batch.empty()) break;
    for (MountedVolume* volume : batch) {
      if (!volume->collect(deadline)) volume->countSilent();
    }
    updateLetters();
  }
  releaseUnneededWorkers();
  unsettled_ = false;
}

// Takes in what the visits of volumes without a letter found, waiting until the deadline. With
// countSilence, a volume silent on its first visit counts all the same and reads absent until it
// answers.
LinuxDrives::Collected LinuxDrives::collectWaiting(Clock::time_point deadline, bool countSilence) {
  Collected collected;
  for (auto& [mountPoint, volume] : volumes_) {
    if (!volume->visiting() || lettered(*volume)) continue;
    ++collected.visits;
    if (volume->collect(deadline)) continue;
    ++collected.running;
    if (countSilence) volume->countSilent();
  }
  return collected;
}

// Starts asking waiting volumes whether they have blocks, as many as there are free letters
// (asked holds those asked already in this round of asks). Answers that came in are taken in
// first. Their letters are given only once no ask is still running: volumes that come together
// (at start) take letters in their order, not in the order their answers happen to arrive; the
// pass gives them after its wait.
std::vector<MountedVolume*> LinuxDrives::ask(MountedVolume::Visits& visits,
                                             std::set<const MountedVolume*>& asked) {
  const int stuck = collectWaiting(kNoWait, false).running;
  if (stuck == 0) updateLetters();

  int reAsks = kSpareWorkers - stuck;
  ++askings_;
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
    if (!volume->startVisit(visits)) continue;  // no thread: a later pass
    volume->askedAt = askings_;
    places -= root ? 0 : 1;
    reAsks -= reAsk ? 1 : 0;
    batch.push_back(volume);
  }
  return batch;
}

// A volume that took a letter during the pass: visited now, not waited for. What it answered
// since the last pass began shows now, and this visit's answer at the next pass.
void LinuxDrives::visitLate(MountedVolume& volume) {
  volume.visitedInPass = passes_;
  volume.forgetUnshownBefore(lastPassStart_);
  MountedVolume::Visits visits = openVisits();
  volume.startVisit(visits);
  post(visits);
  openLatch_ = visits.latch;
}

MountedVolume::Visits LinuxDrives::openVisits() {
  retireLateReader();
  std::erase_if(strays_,
                [](const std::unique_ptr<VolumeThread>& thread) { return thread->idle(); });
  MountedVolume::Visits visits;
  if (openLatch_) visits.latch = openLatch_;
  visits.startWorker = &settings_.startWorker;
  visits.mayStartThread = static_cast<int>(strays_.size()) < kSpareWorkers;
  if (!reader_) reader_ = settings_.startReader();
  visits.batchTaken = reader_ != nullptr;
  return visits;
}

void LinuxDrives::post(MountedVolume::Visits& visits, std::optional<Clock::time_point> waitedFrom) {
  if (visits.batch.empty()) return;
  const auto at = waitedFrom.value_or(Clock::now());
  for (const auto& visit : visits.batch) posted_.push_back({visit, at});
  reader_->post(std::move(visits.batch));
  visits.batch.clear();
}

// A visit on the shared reader that has not ended a pass's whole wait after it was handed over
// means a volume blocked after all: the reader is left to it, the visits behind it are dropped
// (their volumes are visited again on a new reader), and the volume keeps waiting for its answer.
void LinuxDrives::retireLateReader() {
  const auto late = Clock::now() - waitAllowance();
  bool stuck = false;
  std::erase_if(posted_, [&](const Posted& posted) {
    const int state = posted.visit->state.load(std::memory_order_acquire);
    if (state == BatchVisit::Done || state == BatchVisit::Dropped) return true;
    stuck = stuck || posted.at <= late;
    return false;
  });
  if (!stuck) return;
  for (const Posted& posted : posted_) posted.visit->drop();
  posted_.clear();
  strays_.push_back(std::move(reader_));
}

void LinuxDrives::updateLetters() {
  std::vector<LetterCandidate> counted;
  for (const auto& [mountPoint, volume] : volumes_) {
    if (volume->standing() == Standing::Counted) counted.push_back({mountPoint, volume->kind()});
  }
  letters_.update(counted);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string* mountPoint = letters_.at(letter);
    const auto found = mountPoint != nullptr ? volumes_.find(*mountPoint) : volumes_.end();
    byLetter_[letter - 'A'] = found != volumes_.end() ? found->second.get() : nullptr;
  }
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
  return byLetter_[letter - 'A'];
}

MountedVolume* LinuxDrives::volumeAt(std::string_view rootPath) const {
  const std::optional<char> letter = driveLetter(rootPath);
  return letter ? volumeAt(*letter) : nullptr;
}

}  // namespace zalvek
