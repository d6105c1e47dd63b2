#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/linux/LetterTable.h"
#include "platform/linux/MountEntry.h"
#include "platform/linux/MountTableFile.h"
#include "platform/linux/ReadPool.h"
#include "platform/linux/VolumeReading.h"
#include "toolkit/DriveQueries.h"
#include "toolkit/ReadScheduler.h"

namespace zalvek {

// The drive queries over the mounted filesystems: C: is "/", the other letters stand for the
// volumes a user cares about (see LetterTable and selectVolumes).
//
// Nothing that a path from the mount table leads to is touched on the calling (user-interface)
// thread: a volume's free space, its label, and the device and kind behind it are read on the
// ReadPool's threads. Which volumes a pass reads, how long it waits for them and which answer
// it shows follow ReadScheduler. At beginPass() the mount table is checked (one poll() when
// nothing changed), the reads are handed out in one post and waited for once, then the letters
// are given; the pass's questions are answered from what came in, so the kind and the label of
// a drive speak of the volume whose free space was given. The kind and the label are read on a
// volume's first reads and kept for as long as the mount stays.
class LinuxDrives : public DriveQueries {
 public:
  using Schedule = ReadScheduler<std::uint64_t, VolumeReading>;
  static constexpr std::chrono::milliseconds kDefaultDeadline = Schedule::kDeadline;

  struct Settings {
    // Tests put fixtures in place of these.
    std::string mountInfoPath = "/proc/self/mountinfo";
    std::string sysfsRoot = "/sys";
    std::string byLabelDir = "/dev/disk/by-label";
    std::chrono::milliseconds deadline = kDefaultDeadline;
    // Stands for the system's refusal to start a thread; always allowed when empty.
    std::function<bool()> mayStartThread;
    // Reads a volume on a pool thread; readVolume when empty.
    ReadPool::Reader reader;
  };

  // Reads the mount table; no volume is read before the first pass.
  LinuxDrives();
  explicit LinuxDrives(Settings settings);
  LinuxDrives(const LinuxDrives&) = delete;
  LinuxDrives& operator=(const LinuxDrives&) = delete;

  void beginPass() override;
  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view rootPath) override;
  DriveKind getDriveType(std::string_view rootPath) override;
  std::string getVolumeLabel(std::string_view rootPath) override;
  // The mount behind the letter: a volume mounted again is another one.
  std::uint64_t volumeIdentity(std::string_view rootPath) override;

  // What the last pass found, for a program that reports on the volumes (and for tests).
  // The mount point behind a letter 'A' to 'Z'; empty when nothing is behind it.
  std::string mountPointOf(char letter) const;
  // The volumes that did not answer within the last pass's deadline: each with its mount point,
  // its letter ('\0' when it holds none), and whether its read is still running (a dead server,
  // a hung device) or was not begun in time (the reads before it took the whole deadline).
  struct StuckVolume {
    std::string mountPoint;
    char letter = '\0';
    bool reading = true;
    friend bool operator==(const StuckVolume&, const StuckVolume&) = default;
  };
  std::vector<StuckVolume> stuckVolumes() const;
  // The threads reading volumes now, idle or stuck.
  int threads() const { return pool_.threads(); }

 private:
  struct Volume {
    MountEntry mount;
    DriveKind kind = DriveKind::Unknown;  // from the mount table until the device is read
    std::optional<DeviceNumber> device;
    bool lookUpDevice = false;  // the device is still to be found through the source path
    bool kindRead = false;      // nothing (more) to read for the kind
    std::optional<std::string> label;
    bool lettered = false;                         // as the letters were last given
    std::shared_ptr<const VolumeAddress> address;  // made again when what a read needs changes
  };

  void reloadTable();
  void takeIn(std::vector<ReadPool::Done> done);
  void giveLetters();
  const std::shared_ptr<const VolumeAddress>& addressOf(Volume& volume);
  const Volume* volumeAt(std::string_view rootPath) const;
  std::uint64_t idAt(char letter) const { return byLetter_[letter - 'A']; }

  Settings settings_;
  MountTableFile table_;
  std::map<std::uint64_t, Volume> volumes_;  // by an id given once per mount
  std::uint64_t lastId_ = 0;
  // Every volume in the order letters are given (by kind, then mount point); made again when
  // emptied, after a change of the table or of a kind.
  std::vector<std::pair<std::uint64_t, const Volume*>> letterOrder_;
  LetterTable letters_;
  std::array<std::uint64_t, 26> byLetter_{};  // the id behind A: to Z:, 0 for none
  Schedule schedule_;
  ReadPool pool_;
};

}  // namespace zalvek
