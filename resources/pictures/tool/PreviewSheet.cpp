#include "PreviewSheet.h"

#include <algorithm>

#include "BitmapFont.h"

namespace zalvek::picturetool {

namespace {

constexpr int zoom = 8;
constexpr int margin = 24;
constexpr int gap = 32;
constexpr int textScale = 2;
constexpr int textHeight = BitmapFont::glyphHeight * textScale;

struct Theme {
  const char* title;
  std::uint32_t background;
  std::uint32_t text;
  std::uint32_t guide;
};

constexpr Theme themes[] = {
    {"ON A LIGHT BACKGROUND", 0xFFFFFFFF, 0xFF202020, 0xFFB0B0B0},
    {"ON A DARK BACKGROUND", 0xFF202124, 0xFFE8E8E8, 0xFF5A5A5A},
};

std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  auto mix = [&](int shift) {
    const std::uint32_t s = (src >> shift) & 0xFF;
    const std::uint32_t d = (dst >> shift) & 0xFF;
    return ((s * a + d * (255 - a) + 127) / 255) << shift;
  };
  return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

void blit(Raster& sheet, const Raster& picture, int left, int top, int scale) {
  for (int y = 0; y < picture.height * scale; ++y) {
    for (int x = 0; x < picture.width * scale; ++x) {
      const int px = left + x;
      const int py = top + y;
      sheet.set(px, py, over(picture.at(x / scale, y / scale), sheet.at(px, py)));
    }
  }
}

void fill(Raster& sheet, int left, int top, int width, int height, std::uint32_t argb) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) sheet.set(x, y, argb);
  }
}

void frame(Raster& sheet, int left, int top, int width, int height, std::uint32_t argb) {
  fill(sheet, left, top, width, 1, argb);
  fill(sheet, left, top + height - 1, width, 1, argb);
  fill(sheet, left, top, 1, height, argb);
  fill(sheet, left + width - 1, top, 1, height, argb);
}

int columnWidth(const PreviewSheet::Item& item, int scale) {
  return std::max(item.picture.width * scale, BitmapFont::width(item.label, textScale));
}

// Heights of the three rows of a panel.
int zoomedRowHeight(const std::vector<PreviewSheet::Item>& items) {
  int tallest = 0;
  for (const auto& item : items) tallest = std::max(tallest, item.picture.height);
  return textHeight + 8 + tallest + 8 + tallest * zoom;
}

}  // namespace

Raster PreviewSheet::render(const std::vector<Item>& pictures, const std::vector<Item>& sizes,
                            const Item& strip, int cellSize) {
  int rowOne = 0;
  for (const auto& item : pictures) rowOne += columnWidth(item, zoom) + gap;
  int rowTwo = 0;
  int tallestSize = 0;
  for (const auto& item : sizes) {
    rowTwo += columnWidth(item, 1) + gap;
    tallestSize = std::max(tallestSize, item.picture.height);
  }
  const int rowThree = columnWidth(strip, zoom);
  const int width = 2 * margin + std::max({rowOne, rowTwo, rowThree}) - gap;
  const int panelHeight = margin + textHeight + gap + zoomedRowHeight(pictures) + gap + textHeight +
                          8 + tallestSize + gap + zoomedRowHeight({strip}) + margin;

  Raster sheet(width, panelHeight * 2);
  int panelTop = 0;
  for (const Theme& theme : themes) {
    fill(sheet, 0, panelTop, width, panelHeight, theme.background);
    int y = panelTop + margin;
    BitmapFont::draw(sheet, margin, y, theme.title, theme.text, textScale);
    y += textHeight + gap;

    int x = margin;
    for (const auto& item : pictures) {
      BitmapFont::draw(sheet, x, y, item.label, theme.text, textScale);
      blit(sheet, item.picture, x, y + textHeight + 8, 1);
      blit(sheet, item.picture, x, y + textHeight + 8 + item.picture.height + 8, zoom);
      x += columnWidth(item, zoom) + gap;
    }
    y += zoomedRowHeight(pictures) + gap;

    x = margin;
    for (const auto& item : sizes) {
      BitmapFont::draw(sheet, x, y, item.label, theme.text, textScale);
      blit(sheet, item.picture, x, y + textHeight + 8, 1);
      x += columnWidth(item, 1) + gap;
    }
    y += textHeight + 8 + tallestSize + gap;

    BitmapFont::draw(sheet, margin, y, strip.label, theme.text, textScale);
    blit(sheet, strip.picture, margin, y + textHeight + 8, 1);
    const int zoomedTop = y + textHeight + 8 + strip.picture.height + 8;
    blit(sheet, strip.picture, margin, zoomedTop, zoom);
    const int cell = cellSize * zoom;
    for (int cy = 0; cy < strip.picture.height / cellSize; ++cy) {
      for (int cx = 0; cx < strip.picture.width / cellSize; ++cx) {
        frame(sheet, margin + cx * cell, zoomedTop + cy * cell, cell, cell, theme.guide);
      }
    }
    panelTop += panelHeight;
  }
  return sheet;
}

}  // namespace zalvek::picturetool
