#pragma once

#include <vector>

#include "toolkit/Component.h"
#include "toolkit/Picture.h"

namespace zalvek {

class Icon;

// A list of pictures of one size, each with its mask, numbered from 0.
class ImageList : public Component {
 public:
  using Component::Component;

  int width() const { return width_; }
  int height() const { return height_; }
  void setSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  int count() const { return static_cast<int>(pictures_.size()); }
  const Picture& picture(int index) const { return pictures_.at(static_cast<std::size_t>(index)); }
  void add(Picture picture) { pictures_.push_back(std::move(picture)); }

  // Makes `icon` show picture `index` with its mask; an index outside the list empties it. An
  // icon that already shows that picture is left as it is.
  void getIcon(int index, Icon& icon) const;

 private:
  int width_ = 16;
  int height_ = 16;
  std::vector<Picture> pictures_;
};

}  // namespace zalvek
