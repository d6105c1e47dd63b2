#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/BatchReader.h"
#include "platform/linux/LetterTable.h"
#include "platform/linux/MountTableFile.h"
#include "platform/linux/MountedVolume.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// The drive queries over the mounted filesystems: C: is "/", the other letters stand for the
// volumes a user cares about (see LetterTable and selectVolumes).
//
// Nothing that a path from the mount table leads to is touched on the calling (user-interface)
// thread, with one exception: the free space of a volume that answers from counters in memory
// (readsInPlace: tmpfs, ext2/3/4, XFS without project quotas, reached only through such mounts)
// once its kind and label are known. Everything else, the kind, the label and the device behind
// a source included, is read on a visit made by another thread. Volumes that cannot block
// (HangFreeMounts) are visited together by one shared reader; every other volume has a worker
// thread of its own. The kind and the label are read on the volume's first visits and kept for
// as long as the mount stays.
//
// A pass begins with beginPass(), then asks the free space of C: to Z: in order, then for a
// present drive its kind and label. Only beginPass() looks at the mount table (one poll() when
// nothing changed), so the kind and label that follow speak of the volume measured. beginPass()
// in one hand-off starts the visits of all lettered volumes
// and asks the waiting ones whether they have blocks, and waits for all of them once; the later
// letters take in what came back. The deadline counts from the pass's first question, the mount
// table's reading included, and the wait leaves the pass's own work after it (taking in the
// answers, giving letters) a share of it, so that a whole pass ends within the deadline. A volume
// that answers later shows that answer at the next pass, so a slow volume shows figures at most one
// pass old, and only a volume that has not answered since the last pass reads absent. A volume
// whose visit is still running gets no new one and is not waited for, so a dead network server or
// FUSE daemon costs one pass at most one deadline, and later passes nothing. A mount that appears
// in the middle of a pass is asked at once and not waited for: it comes in at the next pass.
//
// Threads: the shared reader, and a worker for each volume that may block and holds a letter
// (24 at most); a waiting volume that may block gets a worker only to be asked whether it now
// has blocks, and gives it back once answered. Waiting volumes are asked, in the order their
// letters would be given, only as many as there are free letters. A volume left out for
// answering 0 blocks is asked again at each pass (at most kSpareWorkers of them at a time, the
// longest waiting first), and takes a letter once its answer is valid; so at most kSpareWorkers
// waiting volumes keep a worker stuck in a visit. Threads stuck in volumes that have gone (or a
// shared reader stuck after all) are kept count of until their call returns; while
// kSpareWorkers of them are, no new worker is started, so no server can make the threads grow.
// A thread that cannot be started leaves its volume absent until a later pass tries again.
class LinuxDrives : public DriveQueries {
 public:
  using Clock = MountedVolume::Clock;
  using WorkerFactory = MountedVolume::WorkerFactory;

  static constexpr std::chrono::milliseconds kDefaultDeadline{50};
  // Of the deadline, what the wait leaves to the pass's work after it (at most a tenth).
  static constexpr std::chrono::milliseconds kWorkAfterWait{2};
  static constexpr int kSpareWorkers = 4;

  struct Settings {
    // Tests put fixtures in place of these.
    std::string mountInfoPath = "/proc/self/mountinfo";
    std::string sysfsRoot = "/sys";
    std::string byLabelDir = "/dev/disk/by-label";
    std::chrono::milliseconds deadline = kDefaultDeadline;
    // How a worker thread is started; VolumeWorker::create when empty.
    WorkerFactory startWorker;
    // How the shared reader's thread is started; BatchReader::create when empty.
    std::function<std::unique_ptr<BatchReader>()> startReader;
  };

  LinuxDrives();
  explicit LinuxDrives(Settings settings);
  ~LinuxDrives() override;
  LinuxDrives(const LinuxDrives&) = delete;
  LinuxDrives& operator=(const LinuxDrives&) = delete;

  void beginPass() override;
  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view rootPath) override;
  DriveKind getDriveType(std::string_view rootPath) override;
  std::string getVolumeLabel(std::string_view rootPath) override;

  // The mount point behind a letter 'A' to 'Z', after a look at the mount table; empty when
  // nothing is behind it. For tests and tools: a pass never asks it.
  std::string mountPointOf(char letter);
  // How many volumes hold a worker thread now.
  int workers() const;
  // How many threads are left stuck in volumes that no longer hold them.
  int strayThreads() const { return static_cast<int>(strays_.size()); }

 private:
  void reloadTable();
  void startPass(Clock::time_point start);
  void askNow();
  void settle(Clock::time_point deadline);
  struct Collected {
    int visits = 0;   // visits of volumes without a letter taken in or waited for
    int running = 0;  // of them, still running at the deadline
  };
  Collected collectWaiting(Clock::time_point deadline, bool countSilence);
  std::vector<MountedVolume*> ask(MountedVolume::Visits& visits,
                                  std::set<const MountedVolume*>& asked);
  void visitLate(MountedVolume& volume);
  MountedVolume::Visits openVisits();
  // Hands the batch to the shared reader; a visit counts as late once a whole wait has passed
  // since `waitedFrom` (the pass's start for the visits it waits for), else since now.
  void post(MountedVolume::Visits& visits,
            std::optional<Clock::time_point> waitedFrom = std::nullopt);
  // How long a pass waits for its visits: the deadline less the share left to its work after.
  Clock::duration waitAllowance() const;
  void retireLateReader();
  void updateLetters();
  void releaseUnneededWorkers();
  bool lettered(const MountedVolume& volume) const;
  MountedVolume* volumeAt(char letter) const;
  MountedVolume* volumeAt(std::string_view rootPath) const;

  Settings settings_;
  MountTableFile table_;
  std::map<std::string, std::unique_ptr<MountedVolume>> volumes_;  // by mount point
  LetterTable letters_;
  std::array<MountedVolume*, 26> byLetter_{};  // what letters_ gives, A: to Z:
  std::unique_ptr<BatchReader> reader_;        // reads the volumes that cannot block
  struct Posted {
    std::shared_ptr<BatchVisit> visit;
    Clock::time_point at;
  };
  std::vector<Posted> posted_;  // given to reader_, not yet seen ended
  std::vector<std::unique_ptr<VolumeThread>> strays_;
  bool unsettled_ = false;  // asks were started that no wait has taken in yet
  // The latch of the visits started without a wait since the last pass: the next pass waits for
  // them with its own, in its one wait.
  std::shared_ptr<VisitLatch> openLatch_;
  std::uint64_t askings_ = 0;        // times waiting volumes have been asked
  std::uint64_t passes_ = 0;         // passes begun
  Clock::time_point passStart_;      // when the pass began
  Clock::time_point lastPassStart_;  // ... and the one before it
};

}  // namespace zalvek
