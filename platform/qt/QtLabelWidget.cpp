#include "platform/qt/QtLabelWidget.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace zalvek {

namespace {

// Left-to-right scripts only (below Hebrew), on one line: where a character's glyphs go follows
// from the characters before it.
bool simpleLine(const QString& text) {
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() < 0x0590 && c != QLatin1Char('\n'); });
}

}  // namespace

void QtLabelWidget::setText(const QString& text) {
  if (text == text_) return;
  const QString before = std::exchange(text_, text);
  const bool known = std::exchange(laidOut_, false);  // the old text's line, to compare with
  if (!known || before.size() != text.size() || !simpleLine(before) || !simpleLine(text)) {
    update();
    return;
  }
  // A figure that changed in a comment of the same length: only the characters that differ, and
  // a margin for kerning and overhangs, are painted again and sent to the display.
  qsizetype first = 0;
  while (before[first] == text[first]) ++first;
  qsizetype end = text.size();
  while (before[end - 1] == text[end - 1]) --end;
  const QTextLine old = shaped_.layout().lineAt(0);
  const qreal oldStart = old.cursorToX(static_cast<int>(first));
  const qreal oldEnd = old.cursorToX(static_cast<int>(end));
  const qreal oldWidth = old.naturalTextWidth();
  layOut();
  const QTextLine now = shaped_.layout().lineAt(0);
  // When the rest of the text moves, it is painted again up to the end of the longer line.
  const qreal right = now.naturalTextWidth() == oldWidth
                          ? std::max(oldEnd, now.cursorToX(static_cast<int>(end)))
                          : std::max({oldWidth, now.naturalTextWidth(), qreal(shaped_.width())});
  const qreal left = std::min(oldStart, now.cursorToX(static_cast<int>(first)));
  const int margin = shaped_.lineHeight() / 2;
  const int x = static_cast<int>(std::floor(left)) - margin;
  update(QRect(x, 0, static_cast<int>(std::ceil(right)) + margin - x, height()));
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
  return shaped_.width();
}

int QtLabelWidget::lineHeight() {
  layOut();
  return shaped_.lineHeight();
}

void QtLabelWidget::layOut() {
  if (laidOut_) return;
  laidOut_ = true;
  shaped_.shape(text_, font(), layoutDirection());
}

bool QtLabelWidget::decorated() const {
  const QFont& f = font();
  return f.underline() || f.overline() || f.strikeOut();
}

void QtLabelWidget::paintEvent(QPaintEvent* event) {
  layOut();
  QPainter painter(this);
  painter.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                             : palette().color(QPalette::Disabled, QPalette::WindowText));
  if (decorated()) {
    shaped_.layout().draw(&painter, QPointF(0, 0));  // lines under, over or through the text
    return;
  }
  // Only the glyphs whose ink reaches into the area: the few figures of a changed comment, not
  // all its glyphs blended and clipped away.
  const qreal from = event->rect().left();
  const qreal to = event->rect().right() + 1;
  for (const QtShapedText::Run& run : shaped_.runs()) {
    const QList<quint32> glyphs = run.glyphs.glyphIndexes();
    const QList<QPointF> positions = run.glyphs.positions();
    QList<quint32> someGlyphs;
    QList<QPointF> somePositions;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (run.inkRight[at] == run.inkLeft[at] || run.inkRight[at] < from || run.inkLeft[at] > to) {
        continue;
      }
      someGlyphs.push_back(glyphs[i]);
      somePositions.push_back(positions[i]);
    }
    if (someGlyphs.size() == glyphs.size()) {
      painter.drawGlyphRun(QPointF(0, 0), run.glyphs);
    } else if (!someGlyphs.isEmpty()) {
      QGlyphRun some = run.glyphs;
      some.setGlyphIndexes(someGlyphs);
      some.setPositions(somePositions);
      painter.drawGlyphRun(QPointF(0, 0), some);
    }
  }
}

}  // namespace zalvek
