#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/LetterTable.h"
#include "platform/linux/MountTableFile.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// The drive queries over the mounted filesystems: C: is "/", the other letters stand for the
// volumes a user cares about (see LetterTable and selectVolumes). Every call that touches a
// volume (statvfs, opening its root for the label) runs on that volume's own worker thread;
// the caller waits at most the deadline and then reports the query as failed, and a volume whose
// call is still stuck gets no new one until it returns. So a dead network server or FUSE daemon
// costs one pass at most one deadline, and later passes nothing. The mount table is re-read
// whenever the kernel flags it as changed.
class LinuxDrives : public DriveQueries {
 public:
  static constexpr std::chrono::milliseconds kDefaultDeadline{50};

  // mountInfoPath and sysfsRoot are "/proc/self/mountinfo" and "/sys" on a running system;
  // tests put fixtures there.
  explicit LinuxDrives(const std::string& mountInfoPath = "/proc/self/mountinfo",
                       std::string sysfsRoot = "/sys",
                       std::chrono::milliseconds deadline = kDefaultDeadline);
  ~LinuxDrives() override;
  LinuxDrives(const LinuxDrives&) = delete;
  LinuxDrives& operator=(const LinuxDrives&) = delete;

  bool getDiskFreeSpace(std::string_view rootPath, std::uint32_t& sectorsPerCluster,
                        std::uint32_t& bytesPerSector, std::uint32_t& freeClusters,
                        std::uint32_t& totalClusters) override;
  unsigned getDriveType(std::string_view rootPath) override;
  std::string getVolumeLabel(std::string_view rootPath) override;

  // The mount point behind a letter 'A' to 'Z'; empty when nothing is behind it.
  std::string mountPointOf(char letter);

 private:
  struct Volume;

  void refreshIfChanged();
  void refresh();
  void probe(const std::vector<Volume*>& fresh);
  void updateLetters();
  Volume* volumeAt(std::string_view rootPath);

  MountTableFile table_;
  std::string sysfsRoot_;
  std::chrono::milliseconds deadline_;
  std::map<std::string, std::unique_ptr<Volume>> volumes_;  // by mount point
  LetterTable letters_;
};

}  // namespace zalvek
