#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/BatchReader.h"
#include "platform/linux/BlockDevice.h"
#include "platform/linux/MountEntry.h"
#include "platform/linux/VisitLatch.h"
#include "platform/linux/VolumeReading.h"
#include "platform/linux/VolumeThread.h"
#include "platform/linux/VolumeWorker.h"
#include "toolkit/DriveQueries.h"

namespace zalvek {

// One mounted volume as the drive queries know it: its kind, what it last answered, and how it
// is visited: with the other volumes that cannot block on the shared reader, or on a worker
// thread of its own, which it holds only while it needs one. Used from the user-interface thread
// only; the visit writes into a reading of its own, taken in once the visit has ended.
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

  // One hand-off: the visits it starts all tell its latch; those of volumes that cannot block
  // gather in the batch, which the caller gives to the shared reader.
  struct Visits {
    const WorkerFactory* startWorker = nullptr;
    std::shared_ptr<VisitLatch> latch = std::make_shared<VisitLatch>();
    std::vector<std::shared_ptr<BatchVisit>> batch;
    bool batchTaken = false;     // a shared reader runs and takes the batch
    bool mayStartThread = true;  // false while too many threads are stuck
    Clock::time_point at = Clock::now();
  };

  // Reads nothing: what needs a look at sysfs or at the volume is learnt on its first visit.
  MountedVolume(MountEntry mount, std::string sysfsRoot, std::string byLabelDir);
  ~MountedVolume();
  MountedVolume(const MountedVolume&) = delete;
  MountedVolume& operator=(const MountedVolume&) = delete;

  const MountEntry& mount() const { return mount_; }
  // From the mount table until the first visit has read whether the device is removable.
  DriveKind kind() const { return kind_; }
  Standing standing() const { return standing_; }
  bool hasWorker() const { return worker_ != nullptr; }
  // A visit has been started and not yet taken in.
  bool visiting() const { return inFlight_ != nullptr || batchVisit_ != nullptr; }
  // Whether the volume goes to the shared reader (see HangFreeMounts), and once its kind and
  // label are known, whether its free space is read in place, with no hand-off.
  void setHangFree(bool hangFree) { hangFree_ = hangFree; }

  // Starts a visit within the hand-off, on the volume's worker (started first when it has none)
  // or in the shared reader's batch, or makes it at once for a volume read in place. False while
  // a visit is running, and when no thread could be had for it (the volume is asked again
  // later).
  bool startVisit(Visits& visits);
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
  // Drops a reading not shown yet that comes from a visit started before the given time.
  void forgetUnshownBefore(Clock::time_point start) {
    if (readyFrom_ < start) ready_.reset();
  }

  // Ends an idle worker's thread; a volume without a letter needs none.
  void releaseWorker();
  // The worker, when a call of it is still running: what is left of it once the volume is gone.
  std::unique_ptr<VolumeThread> takeStuckWorker();

  // When the volume was last asked whether it has blocks, in the caller's count; the longest
  // waiting is asked first.
  std::uint64_t askedAt = 0;
  // The pass, in the caller's count, whose visit of the volume has been started.
  std::uint64_t visitedInPass = 0;

 private:
  const std::shared_ptr<const VolumeAddress>& address();
  void takeIn(VolumeReading reading);

  MountEntry mount_;
  std::string sysfsRoot_;
  std::string byLabelDir_;
  std::optional<DeviceNumber> device_;
  bool lookUpDevice_ = false;
  bool kindRead_ = false;  // nothing (more) to read for the kind
  DriveKind kind_ = DriveKind::Unknown;
  bool hangFree_ = false;
  bool inPlace_ = false;  // readsInPlace
  Standing standing_ = Standing::New;
  // The label does not change while the volume stays mounted: read on the first visit that
  // finds blocks, then given to every later reading of this mount.
  std::optional<std::string> label_;
  // What a visit needs to know, made again only when it changes.
  std::shared_ptr<const VolumeAddress> address_;

  std::unique_ptr<VolumeWorker> worker_;
  std::shared_ptr<VolumeReading> inFlight_;  // written by the worker until the visit ends
  std::shared_ptr<BatchVisit> batchVisit_;   // or by the shared reader
  Clock::time_point visitFrom_;              // when the running visit was handed over
  Clock::time_point readyFrom_;              // ... and when that of ready_ was
  std::optional<VolumeReading> ready_;       // came in, not yet shown
  std::optional<VolumeReading> shown_;
};

}  // namespace zalvek
