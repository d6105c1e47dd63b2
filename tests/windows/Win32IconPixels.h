#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "resources/pictures/Pictures.h"

namespace zalvek::test {

// The icon drawn at `size` pixels over a background of `background` (0x00BBGGRR), as 0xRRGGBB
// values, rows from top to bottom.
inline std::vector<std::uint32_t> drawnOver(HICON icon, int size, COLORREF background) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, target);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> out(pixels, pixels + size * size);
  for (std::uint32_t& p : out) p &= 0xFFFFFF;
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  return out;
}

// How many pixels of the icon, drawn at the picture's size over `background`, differ from the
// picture with its transparent part showing the background.
inline int pixelsOffPicture(HICON icon, const pictures::Picture& picture, COLORREF background) {
  const std::uint32_t behind =
      (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
  const std::vector<std::uint32_t> drawn = drawnOver(icon, picture.width, background);
  int wrong = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.pixel(x, y);
      const std::uint32_t want = (p >> 24) == 0 ? behind : (p & 0xFFFFFF);
      if (drawn[static_cast<std::size_t>(y * picture.width + x)] != want) ++wrong;
    }
  }
  return wrong;
}

}  // namespace zalvek::test
