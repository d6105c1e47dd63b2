/*
 * Turns sets of pictures into Windows icons and hands out the one nearest a wanted size. A set is
 * converted once, when it is registered, and is known from then on by a numeric handle; lookups
 * only choose among the finished icons. The map owns every HICON in it, so callers borrow what
 * they get and must not use it after its handle is destroyed or this object goes.
 */
#include "platform/win32/Win32Icons.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace zalvek {

Win32Icons::~Win32Icons() {
  for (const auto& [handle, images] : icons_) {
    for (const Image& image : images) DestroyIcon(image.icon);
  }
}

IconHandle Win32Icons::create(const std::vector<Picture>& images) {
  std::vector<Image> made;
  for (const Picture& picture : images) {
    // A picture that yields no icon is skipped. The longer side stands for the size: 48 by 32
    // counts as 48.
    if (HICON icon = fromPicture(picture))
      made.push_back({std::max(picture.width, picture.height), icon});
  }
  // Even a set with no usable picture gets a handle; looking it up gives null.
  icons_[++last_] = std::move(made);
  return last_;
}

void Win32Icons::destroy(IconHandle handle) {
  auto it = icons_.find(handle);
  if (it == icons_.end()) return;
  for (const Image& image : it->second) DestroyIcon(image.icon);
  icons_.erase(it);
}

HICON Win32Icons::icon(IconHandle handle, int size) const {
  auto it = icons_.find(handle);
  if (it == icons_.end()) return nullptr;
  const Image* best = nullptr;
  for (const Image& image : it->second) {
    if (best == nullptr) {
      best = &image;
      continue;
    }
    const int distance = std::abs(image.size - size);
    const int bestDistance = std::abs(best->size - size);
    // On a tie the larger image wins: for 24, with 16 and 32 at hand, both are 8 away and 32 is
    // taken.
    if (distance < bestDistance || (distance == bestDistance && image.size > best->size)) {
      best = &image;
    }
  }
  return best != nullptr ? best->icon : nullptr;
}

HICON Win32Icons::fromPicture(const Picture& picture) {
  if (picture.empty() || picture.pixels.size() < static_cast<std::size_t>(picture.width) *
                                                     static_cast<std::size_t>(picture.height)) {
    return nullptr;
  }
  const int w = picture.width;
  const int h = picture.height;

  // Colour: a top-down 32-bit DIB; 0xAARRGGBB in memory is the DIB's B, G, R, A. Transparent
  // pixels are black, so that where the alpha is ignored the mask alone decides (AND 1, XOR 0).
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  auto* out = static_cast<std::uint32_t*>(bits);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t p = picture.pixels[i];
    out[i] = (p >> 24) == 0 ? 0 : p;
  }
  GdiFlush();

  // Mask: 1 where the picture is transparent; CreateBitmap wants each row padded to 16 bits.
  const int stride = ((w + 15) / 16) * 2;
  std::vector<unsigned char> maskBits(static_cast<std::size_t>(stride) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if ((picture.pixel(x, y) >> 24) == 0) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
        maskBits[static_cast<std::size_t>(y) * stride + x / 8] |=
            static_cast<unsigned char>(0x80u >> (x % 8));
      }
    }
  }
  HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());

  ICONINFO iconInfo{};
  iconInfo.fIcon = TRUE;
  iconInfo.hbmMask = mask;
  iconInfo.hbmColor = colour;
  HICON icon = mask != nullptr ? CreateIconIndirect(&iconInfo) : nullptr;
  // CreateIconIndirect copies both bitmaps.
  if (mask != nullptr) DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

}  // namespace zalvek
