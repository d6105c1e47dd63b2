/*
 * Answers an assistive technology's questions about a label from the live widget: text, font and
 * colour are read again at each call, so nothing here can go stale. The offset methods work on the
 * text shown, even when the label has a different accessible name. Positions come from font
 * metrics, measured from the widget's left edge as one line.
 */
#include "platform/qt/QtLabelAccessible.h"

#include <QFontMetrics>
#include <QPalette>
#include <algorithm>

#include "platform/qt/QtLabelWidget.h"

namespace zalvek {

QtLabelAccessible::QtLabelAccessible(QtLabelWidget* label)
    : QAccessibleWidget(label, QAccessible::StaticText) {}

// The base class does not know of the text interface; without this cast Qt would not find it.
void* QtLabelAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString QtLabelAccessible::shownText() const {
  return static_cast<QtLabelWidget*>(widget())->text();
}

QString QtLabelAccessible::text(QAccessible::Text which) const {
  if (which == QAccessible::Name) {
    const QString name = widget()->accessibleName();
    return name.isEmpty() ? shownText() : name;
  }
  return QAccessibleWidget::text(which);
}

void QtLabelAccessible::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

QString QtLabelAccessible::text(int startOffset, int endOffset) const {
  const QString t = shownText();
  const int length = static_cast<int>(t.size());
  // The end is settled first because the start is clamped to it. On "26%libre" (8 characters), (3,
  // -1) gives "libre" and (9, 20) becomes (8, 8), an empty string.
  if (endOffset < 0 || endOffset > length) endOffset = length;
  startOffset = std::clamp(startOffset, 0, endOffset);
  return t.mid(startOffset, endOffset - startOffset);
}

int QtLabelAccessible::characterCount() const {
  return static_cast<int>(shownText().size());
}

QRect QtLabelAccessible::characterRect(int offset) const {
  const QString t = shownText();
  if (offset < 0 || offset >= t.size()) return {};
  const QFontMetrics metrics(widget()->font());
  const int x = metrics.horizontalAdvance(t.left(offset));
  const QPoint origin = widget()->mapToGlobal(QPoint(x, 0));
  return {origin, QSize(metrics.horizontalAdvance(t.at(offset)), metrics.height())};
}

int QtLabelAccessible::offsetAtPoint(const QPoint& point) const {
  const QString t = shownText();
  const QFontMetrics metrics(widget()->font());
  const int x = widget()->mapFromGlobal(point).x();
  for (int i = 0; i < t.size(); ++i) {
    // The first character whose right edge lies beyond x is the hit. A point left of the text
    // passes this test at once, hence the check for a negative x; the height of the point plays no
    // part.
    if (metrics.horizontalAdvance(t.left(i + 1)) > x) return x < 0 ? -1 : i;
  }
  return -1;
}

QString QtLabelAccessible::attributes(int, int* startOffset, int* endOffset) const {
  // The whole text is one run in the label's colour, so that a screen reader can tell a row in
  // alert (red) from one that is fine (green). Qt's bridge turns "color" into AT-SPI's
  // "fg-color".
  *startOffset = 0;
  *endOffset = characterCount();
  const QColor c = widget()->palette().color(QPalette::WindowText);
  return QStringLiteral("color:rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace zalvek
