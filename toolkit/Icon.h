#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/Picture.h"

namespace zalvek {

class Backend;

// The platform's handle of an icon made from pictures; 0 stands for no icon.
using IconHandle = std::uintptr_t;

// An icon picture object: one picture in one or more sizes (the program icon has 32x32 and
// 16x16), or none. Its handle, which the window system and the notification area take, is made
// by the backend the first time it is asked for and kept until the picture changes, so showing
// the same picture again costs nothing.
class Icon {
 public:
  explicit Icon(Backend* backend = nullptr) : backend_(backend) {}
  ~Icon();
  Icon(const Icon&) = delete;
  Icon& operator=(const Icon&) = delete;

  bool empty() const { return images_.empty(); }
  const std::vector<Picture>& images() const { return images_; }

  // Takes the images; the same images as now change nothing (the handle stays). Compared before
  // anything is copied: a pass shows the same picture at every drive.
  void setImages(const std::vector<Picture>& images);
  // Copies the picture of another icon; nullptr empties this one.
  void assign(const Icon* source);
  void clear() { setImages({}); }

  // The handle for the platform; 0 while the icon is empty or there is no backend.
  IconHandle handle() const;

 private:
  void releaseHandle() const;

  Backend* backend_;
  std::vector<Picture> images_;
  mutable IconHandle handle_ = 0;
};

}  // namespace zalvek
