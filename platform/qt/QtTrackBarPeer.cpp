/*
 * Carries values both ways between a track bar and its slider. Changes made by the program are
 * written to the slider, and the slider's own changes go back through userMoved().
 */
#include "platform/qt/QtTrackBarPeer.h"

#include <QSlider>

#include "toolkit/TrackBar.h"

namespace zalvek {

QtTrackBarPeer::QtTrackBarPeer(TrackBar& trackBar) : QtControlPeer(trackBar), trackBar_(trackBar) {
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setTickPosition(QSlider::NoTicks);
  slider_->setTracking(true);
  slider_->setFocusPolicy(Qt::StrongFocus);
  applyRange();
  applySteps();
  QObject::connect(slider_, &QSlider::valueChanged, slider_, [this](int v) { valueChanged(v); });
  attach(slider_);
}

void QtTrackBarPeer::changed(Property what) {
  switch (what) {
    case Property::Range:
    case Property::Position:
      applyRange();
      break;
    case Property::Steps:
      applySteps();
      break;
    default:
      QtControlPeer::changed(what);
      break;
  }
}

void QtTrackBarPeer::applyRange() {
  applying_ = true;
  // The range goes first because setValue() clamps to it. Narrowing it can itself emit
  // valueChanged: a slider at 80 given 0 to 50 moves to 50, so this call needs the flag too.
  slider_->setRange(trackBar_.min(), trackBar_.max());
  slider_->setValue(trackBar_.position());
  applying_ = false;
}

void QtTrackBarPeer::applySteps() {
  slider_->setSingleStep(trackBar_.lineSize());
  slider_->setPageStep(trackBar_.pageSize());
}

void QtTrackBarPeer::valueChanged(int value) {
  if (applying_) return;
  trackBar_.userMoved(value);
}

}  // namespace zalvek
