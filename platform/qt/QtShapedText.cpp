#include "platform/qt/QtShapedText.h"

#include <QFontMetrics>
#include <QRawFont>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace zalvek {

void QtShapedText::shape(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
  // Lines spaced as QPainter spaces the lines of a text it is given to draw in a rectangle.
  QString shown = text;
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  empty_ = text.isEmpty();
  layout_.clearLayout();
  layout_.setText(shown);
  layout_.setFont(font);
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::ManualWrap);
  option.setTextDirection(direction);
  layout_.setTextOption(option);
  layout_.setCacheEnabled(true);

  constexpr qreal unbounded = 1e6;  // no wrapping: as wide as any text
  const QFontMetrics metrics(font);
  const qreal leading = metrics.leading();
  lineHeight_ = metrics.height();
  qreal y = -leading;
  advance_ = 0;
  layout_.beginLayout();
  for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
    line.setLineWidth(unbounded);
    y = std::ceil(y + leading);
    line.setPosition(QPointF(0, y));
    y += line.height();
    advance_ = std::max(advance_, line.naturalTextWidth());
  }
  layout_.endLayout();

  // The glyphs' ink from the same shaping: no second pass over the text.
  runs_.clear();
  for (const QGlyphRun& glyphs : layout_.glyphRuns()) {
    Run run{glyphs, {}, {}};
    const auto count = static_cast<std::size_t>(glyphs.glyphIndexes().size());
    run.inkLeft.assign(count, 0);
    run.inkRight.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) measureInk(run, i);
    runs_.push_back(std::move(run));
  }
  measureWidth();
}

void QtShapedText::measureInk(Run& run, std::size_t glyph) {
  const qsizetype i = static_cast<qsizetype>(glyph);
  const QList<QPointF> positions = run.glyphs.positions();
  const QRectF box = run.glyphs.rawFont().boundingRect(run.glyphs.glyphIndexes()[i]);
  const bool blank = box.isEmpty() || i >= positions.size();  // a space: nothing to paint
  run.inkLeft[glyph] = blank ? 0 : positions[i].x() + box.left();
  run.inkRight[glyph] = blank ? 0 : positions[i].x() + box.right();
}

void QtShapedText::measureWidth() {
  qreal ink = 0;
  for (const Run& run : runs_) {
    for (const qreal right : run.inkRight) ink = std::max(ink, right);
  }
  width_ =
      empty_ ? 0
             : std::max(static_cast<int>(std::lround(advance_)), static_cast<int>(std::ceil(ink)));
}

}  // namespace zalvek
