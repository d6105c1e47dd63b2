#include "platform/qt/QtLabelWidget.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace zalvek {

void QtLabelWidget::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  laidOut_ = false;
  update();
}

void QtLabelWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
    laidOut_ = false;
    update();
  }
  QWidget::changeEvent(event);
}

int QtLabelWidget::textWidth() {
  layOut();
  return textWidth_;
}

int QtLabelWidget::lineHeight() {
  layOut();
  return lineHeight_;
}

void QtLabelWidget::layOut() {
  if (laidOut_) return;
  laidOut_ = true;
  // Lines break where the text has line feeds and nowhere else, spaced as QPainter spaces the
  // lines of a text it is given to draw in a rectangle.
  QString shown = text_;
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  layout_.clearLayout();
  layout_.setText(shown);
  layout_.setFont(font());
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::ManualWrap);
  option.setTextDirection(layoutDirection());
  layout_.setTextOption(option);
  layout_.setCacheEnabled(true);

  constexpr qreal unbounded = 1e6;  // no wrapping: as wide as any text
  const QFontMetrics metrics = fontMetrics();
  const qreal leading = metrics.leading();
  lineHeight_ = metrics.height();
  qreal y = -leading;
  qreal advance = 0;
  layout_.beginLayout();
  for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
    line.setLineWidth(unbounded);
    y = std::ceil(y + leading);
    line.setPosition(QPointF(0, y));
    y += line.height();
    advance = std::max(advance, line.naturalTextWidth());
  }
  layout_.endLayout();

  // The glyphs' ink from the same shaping: no second pass over the text.
  qreal ink = 0;
  for (const QGlyphRun& run : layout_.glyphRuns()) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
      const QRectF box = font.boundingRect(glyphs[i]);
      if (!box.isEmpty()) ink = std::max(ink, positions[i].x() + box.right());
    }
  }
  textWidth_ = text_.isEmpty() ? 0
                               : std::max(static_cast<int>(std::lround(advance)),
                                          static_cast<int>(std::ceil(ink)));
}

void QtLabelWidget::paintEvent(QPaintEvent*) {
  layOut();
  QPainter painter(this);
  painter.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                             : palette().color(QPalette::Disabled, QPalette::WindowText));
  layout_.draw(&painter, QPointF(0, 0));
}

}  // namespace zalvek
