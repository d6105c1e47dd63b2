#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/LetterTable.h"
#include "platform/linux/MountTableFile.h"
#include "platform/linux/MountedVolume.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// The drive queries over the mounted filesystems: C: is "/", the other letters stand for the
// volumes a user cares about (see LetterTable and selectVolumes).
//
// Nothing that a path from the mount table leads to is touched on the calling (user-interface)
// thread: statvfs, the label and the device behind a source run on a worker thread of the
// volume's own. The free-space query waits for its volume at most the deadline; a volume that
// answers later shows that answer at the next query, so a slow volume shows figures at most one
// pass old, and only a volume that has not answered since the last pass reads absent. A volume
// whose visit is still running gets no new one and is not waited for, so a dead network server
// or FUSE daemon costs one pass at most one deadline, and later passes nothing.
//
// A pass asks the free space of C: to Z: in order, then for a present drive its kind and label.
// Only the free-space query looks at the mount table (one poll() when nothing changed), so the
// kind and label that follow speak of the volume it measured; the label is read once per mount.
// A query for a letter not after the previous one starts a new pass: it starts the visits of all
// lettered volumes together and waits for them once, so a pass costs the caller one sleep and
// one wake whatever the number of volumes; the later letters take in what came back.
//
// Threads: volumes holding a letter (24 at most) keep a worker; a volume without one gets a
// worker only to be asked whether it now has blocks, and gives it back once answered. Waiting
// volumes are asked, in the order their letters would be given, only as many as there are free
// letters, at a mount-table change and at the start of each pass. A volume left out for
// answering 0 blocks is asked again so (at most kSpareWorkers of them at a time, the longest
// waiting first), and takes a letter once its answer is valid; so at most kSpareWorkers waiting
// volumes keep a worker stuck in a visit. A thread that cannot be started leaves its volume
// absent until a later pass tries again.
class LinuxDrives : public DriveQueries {
 public:
  using Clock = MountedVolume::Clock;
  using WorkerFactory = MountedVolume::WorkerFactory;

  static constexpr std::chrono::milliseconds kDefaultDeadline{50};
  static constexpr int kSpareWorkers = 4;

  struct Settings {
    // Tests put fixtures in place of these.
    std::string mountInfoPath = "/proc/self/mountinfo";
    std::string sysfsRoot = "/sys";
    std::string byLabelDir = "/dev/disk/by-label";
    std::chrono::milliseconds deadline = kDefaultDeadline;
    // How a worker thread is started; VolumeWorker::create when empty.
    WorkerFactory startWorker;
  };

  LinuxDrives();
  explicit LinuxDrives(Settings settings);
  ~LinuxDrives() override;
  LinuxDrives(const LinuxDrives&) = delete;
  LinuxDrives& operator=(const LinuxDrives&) = delete;

  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view rootPath) override;
  DriveKind getDriveType(std::string_view rootPath) override;
  std::string getVolumeLabel(std::string_view rootPath) override;

  // The mount point behind a letter 'A' to 'Z', after a look at the mount table; empty when
  // nothing is behind it. For tests and tools: a pass never asks it.
  std::string mountPointOf(char letter);
  // How many volumes hold a worker thread now.
  int workers() const;

 private:
  void reloadTable();
  void admit(Clock::time_point deadline);
  void visitAll(Clock::time_point deadline);
  void updateLetters();
  void releaseUnneededWorkers();
  bool lettered(const MountedVolume& volume) const;
  MountedVolume* volumeAt(char letter) const;
  MountedVolume* volumeAt(std::string_view rootPath) const;

  Settings settings_;
  MountTableFile table_;
  std::map<std::string, std::unique_ptr<MountedVolume>> volumes_;  // by mount point
  LetterTable letters_;
  std::optional<char> lastLetter_;  // of the last free-space query
  std::uint64_t askings_ = 0;       // times waiting volumes have been asked
  std::uint64_t passes_ = 0;        // passes begun
};

}  // namespace zalvek
