/*
 * Keeps a QCheckBox in step with its control. State changes arrive through changed() and clicks
 * through the clicked() handler, and both end in applyState(). Caption and font changes instead
 * queue measure(), which gives the control the widget's preferred width and then places the
 * widget.
 */
#include "platform/qt/QtCheckBoxPeer.h"

#include <QCheckBox>

#include "platform/qt/QtText.h"
#include "toolkit/CheckBox.h"

namespace zalvek {

QtCheckBoxPeer::QtCheckBoxPeer(CheckBox& checkBox, QtUpdateBatch& updates)
    : QtControlPeer(checkBox), checkBox_(checkBox), updates_(updates) {
  box_ = new QCheckBox(toQString(checkBox_.caption()));
  applyState();
  // clicked() comes from the user only (mouse, space bar, accessibility), never from setCheckState.
  QObject::connect(box_, &QCheckBox::clicked, box_, [this] {
    checkBox_.userToggled();
    applyState();
  });
  // attach() sets the widget that showLater() hands to the batch, so it has to come before
  // measureLater().
  attach(box_);
  measureLater();
}

void QtCheckBoxPeer::changed(Property what) {
  switch (what) {
    case Property::Caption:
      box_->setText(toQString(checkBox_.caption()));
      measureLater();
      break;
    case Property::Font:
      QtControlPeer::changed(what);
      measureLater();
      break;
    case Property::State:
      applyState();
      break;
    default:
      QtControlPeer::changed(what);
      break;
  }
}

void QtCheckBoxPeer::measureLater() {
  showLater(updates_, measurePending_, [this] { measure(); });
}

void QtCheckBoxPeer::measure() {
  checkBox_.captionWidthMeasured(box_->sizeHint().width());
  applyBounds();
}

void QtCheckBoxPeer::applyState() {
  const CheckState s = checkBox_.state();
  // Tristate is on only while grayed; otherwise Qt's own click would step an unchecked box to
  // partially checked.
  box_->setTristate(s == CheckState::Grayed);
  box_->setCheckState(s == CheckState::Checked  ? Qt::Checked
                      : s == CheckState::Grayed ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
}

}  // namespace zalvek
