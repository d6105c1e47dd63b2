#include "platform/win32/Win32Fonts.h"

#include <algorithm>

#include "platform/win32/Win32Text.h"

namespace zalvek {

Win32Fonts::~Win32Fonts() {
  for (const auto& entry : fonts_) DeleteObject(entry.second);
}

HFONT Win32Fonts::get(const Font& font) {
  const auto key = std::make_tuple(font.name, font.pixelHeight, font.bold, font.italic);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // A negative height asks for the character height (the cell less its internal leading), the
  // height the design gives.
  const HFONT f = CreateFontW(
      -std::max(1, font.pixelHeight), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
      font.italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, toWide(font.name).c_str());
  fonts_.emplace(key, f);
  return f;
}

}  // namespace zalvek
