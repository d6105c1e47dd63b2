#pragma once

#include <windows.h>

#include <map>
#include <tuple>

#include "toolkit/Font.h"

namespace zalvek {

// GDI fonts for the design's fonts, made once each and kept until the backend goes. The sizes
// are already those of the screen: the form scales its design before its first showing.
class Win32Fonts {
 public:
  Win32Fonts() = default;
  ~Win32Fonts();
  Win32Fonts(const Win32Fonts&) = delete;
  Win32Fonts& operator=(const Win32Fonts&) = delete;

  HFONT get(const Font& font);

 private:
  std::map<std::tuple<std::string, int, bool, bool>, HFONT> fonts_;
};

}  // namespace zalvek
