/*
 * Paints the same content once per theme, as two panels one above the other. A first pass measures
 * the three rows with the label font to fix the sheet's width and the panel height; a second pass
 * paints them, advancing by the same Layout functions. Measuring and painting have to be changed
 * together, or items overlap or run off the sheet.
 */
#include "PreviewSheet.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "RasterImage.h"

namespace zalvek::picturetool {

namespace {

constexpr int zoom = 8;
constexpr int margin = 24;
constexpr int gap = 32;
constexpr int labelGap = 8;

struct Theme {
  const char* title;
  QRgb background;
  QRgb text;
  QRgb guide;
};

constexpr Theme themes[] = {
    {"On a light background", 0xFFFFFFFF, 0xFF202020, 0xFFB0B0B0},
    {"On a dark background", 0xFF202124, 0xFFE8E8E8, 0xFF5A5A5A},
};

// Sizes that follow from the labels' font.
struct Layout {
  explicit Layout(const QFont& font) : metrics(font), textHeight(metrics.height()) {}

  // The wider of the scaled picture and its label decides, so a long label under a small picture
  // does not run into the next column.
  int columnWidth(const PreviewSheet::Item& item, int scale) const {
    return std::max(item.picture.width * scale,
                    metrics.horizontalAdvance(QString::fromStdString(item.label)));
  }

  // A label, the pictures at 1x and, when `zoomed`, at 8x below them.
  int rowHeight(const std::vector<PreviewSheet::Item>& items, bool zoomed) const {
    // The tallest picture sets the height for the whole row. If it has 32 pixels, a zoomed row
    // takes the text height + 8 + 32 + 8 + 256.
    int tallest = 0;
    for (const auto& item : items) tallest = std::max(tallest, item.picture.height);
    return textHeight + labelGap + tallest + (zoomed ? labelGap + tallest * zoom : 0);
  }

  // Has to stay declared before textHeight, whose initialiser reads it, because members are
  // initialised in declaration order.
  QFontMetrics metrics;
  int textHeight;
};

// Without smooth transforms Qt scales by whole pixels: each source pixel becomes a zoom x zoom
// block, as the sheet should show it.
void drawPicture(QPainter& painter, const Raster& picture, int left, int top, int scale) {
  painter.drawImage(QRect(left, top, picture.width * scale, picture.height * scale),
                    toQImage(picture));
}

void drawLabel(QPainter& painter, const Layout& layout, int left, int top,
               const std::string& text) {
  // The box is far wider than a label needs, so that the text is not clipped; columnWidth reserves
  // the real space.
  painter.drawText(QRect(left, top, 10000, layout.textHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(text));
}

}  // namespace

Raster PreviewSheet::render(const std::vector<Item>& pictures, const std::vector<Item>& sizes,
                            const Item& strip, int cellSize, const QFont& font) {
  const Layout layout(font);
  int rowOne = 0;
  for (const auto& item : pictures) rowOne += layout.columnWidth(item, zoom) + gap;
  int rowTwo = 0;
  for (const auto& item : sizes) rowTwo += layout.columnWidth(item, 1) + gap;
  const int rowThree = layout.columnWidth(strip, zoom);
  // Each sum carries a gap after its last item, which is taken off here. An empty list gives -32,
  // which the maximum ignores in favour of the strip's width.
  const int width = 2 * margin + std::max({rowOne - gap, rowTwo - gap, rowThree});
  const int panelHeight = margin + layout.textHeight + gap + layout.rowHeight(pictures, true) +
                          gap + layout.rowHeight(sizes, false) + gap +
                          layout.rowHeight({strip}, true) + margin;

  // A new QImage has undefined pixels. The two panel fills below cover all of them; another theme
  // would need a taller sheet.
  QImage sheet(width, panelHeight * 2, QImage::Format_ARGB32);
  QPainter painter(&sheet);
  painter.setFont(font);
  int panelTop = 0;
  for (const Theme& theme : themes) {
    painter.fillRect(0, panelTop, width, panelHeight, QColor::fromRgba(theme.background));
    painter.setPen(QColor::fromRgba(theme.text));
    int y = panelTop + margin;
    drawLabel(painter, layout, margin, y, theme.title);
    y += layout.textHeight + gap;

    const int pictureTop = y + layout.textHeight + labelGap;
    int x = margin;
    for (const auto& item : pictures) {
      drawLabel(painter, layout, x, y, item.label);
      drawPicture(painter, item.picture, x, pictureTop, 1);
      // The enlargement starts below this picture's own height, not the tallest one's. It still
      // fits, since rowHeight reserves room for the tallest at both scales.
      drawPicture(painter, item.picture, x, pictureTop + item.picture.height + labelGap, zoom);
      x += layout.columnWidth(item, zoom) + gap;
    }
    y += layout.rowHeight(pictures, true) + gap;

    x = margin;
    for (const auto& item : sizes) {
      drawLabel(painter, layout, x, y, item.label);
      drawPicture(painter, item.picture, x, y + layout.textHeight + labelGap, 1);
      x += layout.columnWidth(item, 1) + gap;
    }
    y += layout.rowHeight(sizes, false) + gap;

    drawLabel(painter, layout, margin, y, strip.label);
    const int stripTop = y + layout.textHeight + labelGap;
    drawPicture(painter, strip.picture, margin, stripTop, 1);
    const int zoomedTop = stripTop + strip.picture.height + labelGap;
    drawPicture(painter, strip.picture, margin, zoomedTop, zoom);
    // The guide colour stays set after the grid, which is why each panel sets the text colour
    // again before its labels.
    painter.setPen(QColor::fromRgba(theme.guide));
    const int cell = cellSize * zoom;
    for (int cy = 0; cy < strip.picture.height / cellSize; ++cy) {
      for (int cx = 0; cx < strip.picture.width / cellSize; ++cx) {
        // A pen of one pixel draws a rectangle one pixel wider and taller than asked.
        painter.drawRect(margin + cx * cell, zoomedTop + cy * cell, cell - 1, cell - 1);
      }
    }
    panelTop += panelHeight;
  }
  // Painting has to end before the sheet's pixels are read, while the painter object itself lives
  // until the return.
  painter.end();
  return toRaster(sheet);
}

}  // namespace zalvek::picturetool
