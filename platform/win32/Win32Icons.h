#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "toolkit/Icon.h"
#include "toolkit/Picture.h"

namespace zalvek {

// Icons made from the toolkit's pictures: one HICON for each picture size, so that the window's
// big icon, its small one and the notification area each get the image drawn for their size
// rather than one scaled by the system.
class Win32Icons {
 public:
  Win32Icons() = default;
  ~Win32Icons();
  Win32Icons(const Win32Icons&) = delete;
  Win32Icons& operator=(const Win32Icons&) = delete;

  IconHandle create(const std::vector<Picture>& images);
  void destroy(IconHandle handle);

  // The image of the icon closest to `size` pixels (a larger one before a smaller one at the same
  // distance, as the system's own choice among an icon's images); nullptr for handle 0, an
  // unknown handle or an icon none of whose images could be made.
  HICON icon(IconHandle handle, int size) const;

  // An HICON of one picture: a 32-bit colour bitmap with its alpha, and a 1-bit mask made from
  // the alpha for the drawing paths that ignore it. nullptr when the system refuses.
  static HICON fromPicture(const Picture& picture);

 private:
  struct Image {
    int size;
    HICON icon;
  };
  std::map<IconHandle, std::vector<Image>> icons_;
  IconHandle last_ = 0;
};

}  // namespace zalvek
