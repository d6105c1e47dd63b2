#include "platform/qt/QtLabelPeer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <algorithm>

#include "platform/qt/QtLabelWidget.h"
#include "platform/qt/QtText.h"
#include "toolkit/Label.h"

namespace zalvek {

QtLabelPeer::QtLabelPeer(Label& label, QtUpdateBatch& updates)
    : QtControlPeer(label), label_(label), updates_(updates) {
  text_ = new QtLabelWidget();
  shownText_ = label_.text();
  text_->setText(toQString(shownText_));
  applyColour();
  attach(text_);  // asks for the text to be measured once this event is over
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
  // Until the text has been measured in its font, the design's height stands.
  const int lineHeight = measured_ ? text_->lineHeight() : 0;
  const QRect bounds(label_.left(), label_.top(), label_.width(),
                     std::max(label_.height(), lineHeight));
  // A new text of the same width moves nothing: the parent's layout is left alone.
  if (bounds == text_->geometry()) return;
  text_->setGeometry(bounds);
  if (QtControlPeer* parent = of(label_.parent())) parent->childGeometryChanged();
}

void QtLabelPeer::applyFont() {
  QtControlPeer::applyFont();
  // Measured with the other changes of this event rather than now: a new window's labels are
  // measured once it is on the screen, before it is first painted, and the font database that
  // the first measure reads is not read before the window shows.
  showLater(updates_, measurePending_, [this] { measure(); });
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
  measure();
}

void QtLabelPeer::applyColour() {
  const Colour c = label_.textColour();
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

void QtLabelPeer::measure() {
  measured_ = true;
  if (label_.autoSize()) {
    const int width = text_->textWidth();
    if (width != label_.width()) label_.textWidthMeasured(width);
  }
  applyBounds();
}

}  // namespace zalvek
