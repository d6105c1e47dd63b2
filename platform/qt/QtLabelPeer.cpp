#include "platform/qt/QtLabelPeer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <algorithm>

#include "platform/qt/QtLabelWidget.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTextMeasures.h"
#include "toolkit/Label.h"

namespace zalvek {

QtLabelPeer::QtLabelPeer(Label& label, QtUpdateBatch& updates, QtTextMeasures& measures)
    : QtControlPeer(label), label_(label), updates_(updates), measures_(measures) {
  text_ = new QtLabelWidget();
  shownText_ = label_.text();
  text_->setText(toQString(shownText_));
  applyColour();
  attach(text_);  // measures the text in the label's font
}

void QtLabelPeer::changed(Property what) {
  switch (what) {
    case Property::Text:
      showLater(updates_, textPending_, [this] { applyText(); });
      break;
    case Property::TextColour:
      applyColour();
      break;
    default:
      QtControlPeer::changed(what);
      break;
  }
}

void QtLabelPeer::applyBounds() {
  // A line of this desktop's font may be taller than the design's label; the text is not cut.
  const QRect bounds(label_.left(), label_.top(), label_.width(),
                     std::max(label_.height(), lineHeight_));
  // A new text of the same width moves nothing: the parent's layout is left alone.
  if (bounds == text_->geometry()) return;
  text_->setGeometry(bounds);
  if (QtControlPeer* parent = of(label_.parent())) parent->childGeometryChanged();
}

void QtLabelPeer::applyFont() {
  QtControlPeer::applyFont();
  // Measured now, whoever reads the width next (a window's layout, before the window first
  // shows), on the measuring thread, which has a new window's texts measured ahead. The widget
  // itself shapes its text when it is first painted.
  const QtTextMeasures::Size size =
      measures_.measure(text_->font(), text_->text(), text_->layoutDirection());
  measured(size.width, size.lineHeight);
}

void QtLabelPeer::applyText() {
  // A pass writes every row anew and most rows end as they were: compared as the control holds
  // the text, no QString is made for them.
  if (label_.text() == shownText_) return;
  shownText_ = label_.text();
  const QString before = text_->text();
  const QString after = toQString(shownText_);
  text_->setText(after);
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(text_, 0, before, after);
    QAccessible::updateAccessibility(&event);
  }
  // The new text is shaped here once, for its width and for its painting.
  measured(text_->textWidth(), text_->lineHeight());
}

void QtLabelPeer::applyColour() {
  const Colour c = label_.textColour();
  // A label that never had a colour of its own shows the palette's: nothing to set (a new
  // window's letters, headers and tool bar words).
  if (c == colours::windowText && !text_->testAttribute(Qt::WA_SetPalette)) return;
  const QColor colour = c == colours::windowText
                            ? QGuiApplication::palette().color(QPalette::WindowText)
                            : toQColor(c);
  // A pass sets every row's colour again: the same colour changes nothing on the screen.
  if (text_->palette().color(QPalette::WindowText) == colour &&
      text_->palette().isBrushSet(QPalette::Active, QPalette::WindowText)) {
    return;
  }
  QPalette palette = text_->palette();
  palette.setColor(QPalette::WindowText, colour);
  text_->setPalette(palette);
}

void QtLabelPeer::measured(int width, int lineHeight) {
  lineHeight_ = lineHeight;
  if (label_.autoSize() && width != label_.width()) label_.textWidthMeasured(width);
  applyBounds();
}

}  // namespace zalvek
