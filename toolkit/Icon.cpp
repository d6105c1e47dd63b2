#include "toolkit/Icon.h"

#include "toolkit/Backend.h"

namespace zalvek {

Icon::~Icon() { releaseHandle(); }

void Icon::setImages(const std::vector<Picture>& images) {
  if (images == images_) return;
  releaseHandle();
  images_ = images;
}

void Icon::assign(const Icon* source) {
  // Not through a ternary, which would copy the source's pictures before they are compared.
  if (source == nullptr) {
    clear();
  } else {
    setImages(source->images_);
  }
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
