#include "platform/linux/MountedVolume.h"

#include <utility>

#include "platform/linux/VolumeKind.h"

namespace zalvek {

MountedVolume::MountedVolume(MountEntry mount, std::string sysfsRoot, std::string byLabelDir)
    : mount_(std::move(mount)),
      sysfsRoot_(std::move(sysfsRoot)),
      byLabelDir_(std::move(byLabelDir)),
      device_(realDeviceOf(mount_)),
      lookUpDevice_(needsDeviceLookup(mount_)),
      kind_(kindNow()) {}

// The worker is joined when idle and detached when stuck; a stuck visit keeps its reading alive
// through the call.
MountedVolume::~MountedVolume() = default;

DriveKind MountedVolume::kindNow() const {
  return volumeKind(mount_, device_ && isRemovableDevice(sysfsRoot_, *device_));
}

bool MountedVolume::startVisit(const WorkerFactory& startWorker,
                               std::shared_ptr<VisitLatch> latch) {
  if (inFlight_) return false;
  if (!worker_) worker_ = startWorker();
  if (!worker_) return false;
  VolumeAddress address{mount_.mountPoint, mount_.source, isNetworkVolume(mount_), lookUpDevice_,
                        device_,           byLabelDir_,   !label_.has_value()};
  auto reading = std::make_shared<VolumeReading>();
  if (!worker_->start([reading, address] { *reading = readVolume(address); }, std::move(latch))) {
    return false;
  }
  inFlight_ = std::move(reading);
  return true;
}

bool MountedVolume::collect(Clock::time_point deadline) {
  if (!inFlight_) return true;
  if (!worker_->waitUntil(deadline)) return false;
  VolumeReading reading = std::move(*inFlight_);
  inFlight_.reset();
  if (reading.deviceLookedUp) {
    device_ = reading.device;
    lookUpDevice_ = false;
    kind_ = kindNow();
  }
  if (reading.labelRead) {
    label_ = reading.label;
  } else if (reading.space && !reading.empty() && label_) {
    reading.label = *label_;
  }
  standing_ = reading.empty() ? Standing::Empty : Standing::Counted;
  if (reading.empty()) {
    ready_.reset();
  } else {
    ready_ = std::move(reading);
  }
  return true;
}

void MountedVolume::countSilent() {
  if (standing_ == Standing::New) standing_ = Standing::Counted;
}

const std::optional<VolumeReading>& MountedVolume::show() {
  shown_ = std::move(ready_);
  ready_.reset();
  return shown_;
}

void MountedVolume::releaseWorker() {
  if (!inFlight_) worker_.reset();
}

}  // namespace zalvek
