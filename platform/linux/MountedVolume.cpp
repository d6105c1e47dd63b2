#include "platform/linux/MountedVolume.h"

#include <utility>

#include "platform/linux/HangFreeMounts.h"
#include "platform/linux/VolumeKind.h"

namespace zalvek {

MountedVolume::MountedVolume(MountEntry mount, std::string sysfsRoot, std::string byLabelDir)
    : mount_(std::move(mount)),
      sysfsRoot_(std::move(sysfsRoot)),
      byLabelDir_(std::move(byLabelDir)),
      device_(realDeviceOf(mount_)),
      lookUpDevice_(needsDeviceLookup(mount_)),
      kindRead_(!device_ && !lookUpDevice_),
      kind_(volumeKind(mount_, false)),
      inPlace_(readsInPlace(mount_)) {}

// The worker is joined when idle and detached when stuck; a stuck visit keeps its reading alive
// through the call. A visit the shared reader has not begun is not made.
MountedVolume::~MountedVolume() {
  if (batchVisit_) batchVisit_->drop();
}

const std::shared_ptr<const VolumeAddress>& MountedVolume::address() {
  if (!address_) {
    address_ = std::make_shared<const VolumeAddress>(VolumeAddress{
        mount_.mountPoint, mount_.source, isNetworkVolume(mount_), lookUpDevice_, device_,
        byLabelDir_, !label_.has_value(), kindRead_ ? std::string() : sysfsRoot_});
  }
  return address_;
}

bool MountedVolume::startVisit(Visits& visits) {
  if (visiting()) return false;
  // A statvfs that sums counters in memory costs less than waking a thread for it; what needs
  // more (the kind, the label) has been read on the first visit.
  if (hangFree_ && inPlace_ && kindRead_ && label_ && !lookUpDevice_) {
    visitFrom_ = visits.at;
    takeIn(readVolume(*address()));
    return true;
  }
  if (hangFree_) {
    if (!visits.batchTaken) return false;
    visits.latch->expect();  // before the reader can end the visit and arrive
    batchVisit_ = std::make_shared<BatchVisit>(address(), visits.latch);
    visits.batch.push_back(batchVisit_);
    visitFrom_ = visits.at;
    return true;
  }
  if (!worker_ && visits.mayStartThread) worker_ = (*visits.startWorker)();
  if (!worker_) return false;
  auto reading = std::make_shared<VolumeReading>();
  if (!worker_->start([reading, where = address()] { *reading = readVolume(*where); },
                      visits.latch)) {
    return false;
  }
  inFlight_ = std::move(reading);
  visitFrom_ = visits.at;
  return true;
}

bool MountedVolume::collect(Clock::time_point deadline) {
  if (batchVisit_) {
    if (!batchVisit_->done() && Clock::now() < deadline) batchVisit_->latch->waitUntil(deadline);
    const int state = batchVisit_->state.load(std::memory_order_acquire);
    if (state == BatchVisit::Pending || state == BatchVisit::Running) return false;
    std::shared_ptr<BatchVisit> visit = std::move(batchVisit_);
    if (state == BatchVisit::Done) takeIn(std::move(visit->reading));
    return true;  // a dropped visit ends with nothing learnt: the volume is visited again
  }
  if (!inFlight_) return true;
  const bool ended = deadline <= Clock::now() ? worker_->idle() : worker_->waitUntil(deadline);
  if (!ended) return false;
  VolumeReading reading = std::move(*inFlight_);
  inFlight_.reset();
  takeIn(std::move(reading));
  return true;
}

void MountedVolume::takeIn(VolumeReading reading) {
  if (reading.deviceLookedUp) {
    device_ = reading.device;
    lookUpDevice_ = false;
    address_.reset();
  }
  if (reading.removable) {
    kind_ = volumeKind(mount_, *reading.removable);
    kindRead_ = true;
    address_.reset();
  }
  if (reading.labelRead) {
    label_ = reading.label;
    address_.reset();
  } else if (reading.space && !reading.empty() && label_) {
    reading.label = *label_;
  }
  standing_ = reading.empty() ? Standing::Empty : Standing::Counted;
  if (reading.empty()) {
    ready_.reset();
  } else {
    ready_ = std::move(reading);
    readyFrom_ = visitFrom_;
  }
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

std::unique_ptr<VolumeThread> MountedVolume::takeStuckWorker() {
  if (!inFlight_ || worker_->idle()) return nullptr;
  inFlight_.reset();
  return std::move(worker_);
}

}  // namespace zalvek
