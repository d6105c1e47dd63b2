#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/BlockDevice.h"
#include "platform/linux/MountEntry.h"
#include "platform/linux/VolumeReading.h"
#include "platform/linux/VolumeWorker.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// One mounted volume as the drive queries know it: its kind, what it last answered, and the
// worker thread that visits it, which it holds only while it needs one. Used from the
// user-interface thread only; the worker writes into a reading of its own, taken in once the
// visit has ended.
class MountedVolume {
 public:
  using Clock = VolumeWorker::Clock;
  using WorkerFactory = std::function<std::unique_ptr<VolumeWorker>()>;

  // What the volume's answers say about it.
  enum class Standing {
    New,      // not yet answered
    Empty,    // last answered that it has no blocks: holds no letter
    Counted,  // answered with blocks, or failed, or kept silent on its first visit
  };

  // The kind comes from the mount table and sysfs (by device number) only.
  MountedVolume(MountEntry mount, std::string sysfsRoot, std::string byLabelDir);
  ~MountedVolume();
  MountedVolume(const MountedVolume&) = delete;
  MountedVolume& operator=(const MountedVolume&) = delete;

  const MountEntry& mount() const { return mount_; }
  DriveKind kind() const { return kind_; }
  Standing standing() const { return standing_; }
  bool hasWorker() const { return worker_ != nullptr; }
  // A visit has been started and not yet taken in.
  bool visiting() const { return inFlight_ != nullptr; }

  // Starts a visit, starting a worker first when the volume has none. False while a visit is
  // running, and when no thread could be started (the volume is asked again later). The latch,
  // when given, is told when the visit ends.
  bool startVisit(const WorkerFactory& startWorker, std::shared_ptr<VisitLatch> latch = nullptr);
  // Waits for the running visit until the deadline (not at all for a deadline passed) and takes
  // in what it found. True when no visit is running any more.
  bool collect(Clock::time_point deadline);
  // A volume silent on its first visit counts until it says otherwise.
  void countSilent();

  // Shows the reading that has come in since the last one was shown; nullopt (and nothing shown)
  // when none has. A volume that answers slowly so shows figures at most one visit old.
  const std::optional<VolumeReading>& show();
  // What the last show() gave, for the label of the same drive in the same pass.
  const std::optional<VolumeReading>& shown() const { return shown_; }
  void hide() { shown_.reset(); }

  // Ends an idle worker's thread; a volume without a letter needs none.
  void releaseWorker();

  // When the volume was last asked whether it has blocks, in the caller's count; the longest
  // waiting is asked first.
  std::uint64_t askedAt = 0;
  // The pass, in the caller's count, whose visit of the volume has been started.
  std::uint64_t visitedInPass = 0;

 private:
  DriveKind kindNow() const;

  MountEntry mount_;
  std::string sysfsRoot_;
  std::string byLabelDir_;
  std::optional<DeviceNumber> device_;
  bool lookUpDevice_ = false;
  DriveKind kind_ = DriveKind::Unknown;
  Standing standing_ = Standing::New;
  // The label does not change while the volume stays mounted: read on the first visit that
  // finds blocks, then given to every later reading of this mount.
  std::optional<std::string> label_;

  std::unique_ptr<VolumeWorker> worker_;
  std::shared_ptr<VolumeReading> inFlight_;  // written by the worker until the visit ends
  std::optional<VolumeReading> ready_;       // came in, not yet shown
  std::optional<VolumeReading> shown_;
};

}  // namespace zalvek
