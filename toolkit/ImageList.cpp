#include "toolkit/ImageList.h"

#include "toolkit/Icon.h"

namespace zalvek {

void ImageList::getIcon(int index, Icon& icon) const {
  if (index < 0 || index >= count()) {
    icon.clear();
    return;
  }
  const Picture& shown = picture(index);
  // Compared before anything is copied: a pass asks for the same picture at every drive.
  if (icon.images().size() == 1 && icon.images().front() == shown) return;
  icon.setImages({shown});
}

}  // namespace zalvek
