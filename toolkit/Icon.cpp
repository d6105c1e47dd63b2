#include "toolkit/Icon.h"

#include "toolkit/Backend.h"

namespace zalvek {

Icon::~Icon() { releaseHandle(); }

void Icon::setImages(std::vector<Picture> images) {
  if (images == images_) return;
  releaseHandle();
  images_ = std::move(images);
}

void Icon::assign(const Icon* source) {
  if (source == this) return;
  // Compared before anything is copied: a pass writes the same picture at every drive.
  if (source != nullptr && source->images_ == images_) return;
  setImages(source != nullptr ? source->images_ : std::vector<Picture>{});
}

IconHandle Icon::handle() const {
  if (handle_ == 0 && !images_.empty() && backend_ != nullptr) {
    handle_ = backend_->createIcon(images_);
  }
  return handle_;
}

void Icon::releaseHandle() const {
  if (handle_ != 0 && backend_ != nullptr) backend_->destroyIcon(handle_);
  handle_ = 0;
}

}  // namespace zalvek
