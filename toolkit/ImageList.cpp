#include "toolkit/ImageList.h"

#include "toolkit/Icon.h"

namespace zalvek {

void ImageList::getIcon(int index, Icon& icon) const {
  if (index < 0 || index >= count()) {
    icon.clear();
    return;
  }
  icon.setImages({picture(index)});
}

}  // namespace zalvek
