#include "platform/qt/QtControlPeer.h"

#include "platform/qt/QtFonts.h"
#include "platform/qt/QtText.h"

namespace zalvek {

QtControlPeer::~QtControlPeer() {
  // Children's peers are gone by now (the control destroys them first), so this deletes only
  // our own widget and the helpers inside it.
  delete widget_.data();
}

QWidget* QtControlPeer::containerFor(const Control&) {
  return widget_;
}

void QtControlPeer::attach(QWidget* widget) {
  widget_ = widget;
  QtControlPeer* parent = of(control_.parent());
  if (parent != nullptr) widget->setParent(parent->containerFor(control_));
  widget->setAccessibleName(toQString(control_.accessibleName()));
  // Most controls have neither: nothing to tell their widgets, as a window's hundred are made.
  if (!control_.hint().empty()) applyHint();
  if (!control_.accessibleDescription().empty()) applyAccessibleDescription();
  applyFont();
  applyBounds();
  if (parent != nullptr) {
    parent->childGeometryChanged();  // a new child, wherever it is
    applyVisible();
    // Qt puts a new widget into its window's focus chain where it may split the order set
    // before, so each new sibling orders the chain again; but only among siblings of which one
    // takes the focus: the window's hundred labels and bars have nothing to order.
    if (widget->focusPolicy() != Qt::NoFocus) parent->focusableChildren_ = true;
    if (parent->focusableChildren_) orderFocusAmongSiblings();
  }
}

void QtControlPeer::orderFocusAmongSiblings() {
  // Qt moves the focus in the order widgets were created; chain the siblings made so far by
  // their tab order instead. The last sibling to get its peer leaves the whole chain in place.
  QWidget* previous = nullptr;
  for (const Control* c : control_.parent()->controlsInTabOrder()) {
    const QtControlPeer* peer = of(c);
    if (peer == nullptr || peer->widget_ == nullptr ||
        peer->widget_->focusPolicy() == Qt::NoFocus) {
      continue;
    }
    if (previous != nullptr) QWidget::setTabOrder(previous, peer->widget_);
    previous = peer->widget_;
  }
}

void QtControlPeer::changed(Property what) {
  switch (what) {
    case Property::Bounds:
      applyBounds();
      break;
    case Property::Visible:
      applyVisible();
      break;
    case Property::Hint:
      applyHint();
      break;
    case Property::AccessibleDescription:
      applyAccessibleDescription();
      break;
    case Property::Font:
      applyFont();
      // Those of the children that took this control's font may now need one of their own.
      for (const Control* child : control_.controls()) {
        if (QtControlPeer* peer = of(child)) peer->applyFont();
      }
      break;
    default:
      break;
  }
}

void QtControlPeer::applyBounds() {
  const QRect bounds(control_.left(), control_.top(), control_.width(), control_.height());
  if (bounds == widget_->geometry()) return;  // nothing moves: the parent's layout is left alone
  widget_->setGeometry(bounds);
  if (QtControlPeer* parent = of(control_.parent())) parent->childGeometryChanged();
}

void QtControlPeer::applyVisible() {
  widget_->setVisible(control_.visible());
}

void QtControlPeer::applyHint() {
  // A tooltip shown over the widget takes the new text at once; an empty one hides it.
  widget_->setToolTip(toQString(control_.hint()));
}

void QtControlPeer::applyAccessibleDescription() {
  // Qt tells the screen readers of the change.
  widget_->setAccessibleDescription(toQString(control_.accessibleDescription()));
}

void QtControlPeer::applyFont() {
  // A control in its parent's font takes it from the parent's widget, as Qt hands fonts down:
  // finding the family through fontconfig for each of the window's hundred controls was most of
  // the program's start.
  const QtControlPeer* parent = of(control_.parent());
  if (parent != nullptr && control_.font() == parent->control_.font()) {
    if (widget_->testAttribute(Qt::WA_SetFont)) widget_->setFont(QFont());
    return;
  }
  widget_->setFont(toQFont(control_.font()));
}

}  // namespace zalvek
