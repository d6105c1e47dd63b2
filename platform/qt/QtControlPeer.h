#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <utility>

#include "platform/qt/QtUpdateBatch.h"
#include "toolkit/Control.h"
#include "toolkit/ControlPeer.h"

namespace zalvek {

// What every widget peer shares: a widget inside its parent control's widget, placed at the
// control's bounds, with the control's font, visibility, accessible name and description, and
// hint (a tooltip). The control keeps the state; the peer reads it when told that something
// changed. The user's input goes to the control's own methods (TrackBar::userMoved, ...), which
// raise its events and catch their faults (toolkit/Event.h); a peer adds no guard of its own.
class QtControlPeer : public ControlPeer {
 public:
  explicit QtControlPeer(Control& control) : control_(control) {}
  ~QtControlPeer() override;
  QtControlPeer(const QtControlPeer&) = delete;
  QtControlPeer& operator=(const QtControlPeer&) = delete;

  QWidget* widget() const { return widget_; }

  // The widget that a child control's widget goes into.
  virtual QWidget* containerFor(const Control& child);
  // A child's widget was moved or resized.
  virtual void childGeometryChanged() {}

  void changed(Property what) override;

  // The peer of a control when it has one of ours.
  static QtControlPeer* of(const Control* control) {
    return control == nullptr ? nullptr : dynamic_cast<QtControlPeer*>(control->peer());
  }

 protected:
  // Takes the widget, puts it into the parent's container and shows the control's common state.
  // Each derived constructor calls it once its widget exists.
  void attach(QWidget* widget);

  // Puts this widget into its place among its siblings' keyboard focus chain.
  void orderFocusAmongSiblings();

  virtual void applyBounds();
  virtual void applyVisible();
  virtual void applyFont();
  void applyHint();
  void applyAccessibleDescription();

  // Runs show() once the event being handled is over, however often it is asked for until then,
  // with the other controls' changes of that event (QtUpdateBatch).
  template <class Show>
  void showLater(QtUpdateBatch& batch, bool& pending, Show&& show) {
    batch.add(widget_, pending, std::forward<Show>(show));
  }

  Control& control_;

 private:
  QPointer<QWidget> widget_;
  bool focusableChildren_ = false;  // a child's widget takes the focus
};

}  // namespace zalvek
