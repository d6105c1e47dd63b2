#pragma once

#include "platform/qt/QtControlPeer.h"

class QPoint;
class QScrollArea;

namespace zalvek {

class Control;
class Form;
class QtBackend;

// A top-level window: title bar and sizeable frame, no system menu and no buttons, optionally
// above other windows. Controls aligned to the bottom (the tool bar) sit directly in the window;
// the others sit on a page inside a scroll area above them, so the rows scroll when the window
// is made smaller than its content. Moves and resizes by the user, minimizing and restoring by
// the window manager, right clicks (the window's menu) and close requests are reported to the
// form.
class QtFormPeer : public QtControlPeer {
 public:
  QtFormPeer(QtBackend& backend, Form& form);
  ~QtFormPeer() override;

  QWidget* containerFor(const Control& child) override;
  void childGeometryChanged() override;
  void changed(Property what) override;

 private:
  class Window;
  class Page;

  // Sends the texts of the labels inside the control to the measuring thread, which measures
  // them while the window's widgets are made.
  void measureLabelsAhead(const Control& control);
  void applyBounds() override;
  void applyVisible() override;
  void applyFlags();
  void applyWindowState();
  void applyIcon();
  void layoutScrollArea();
  void fitPage();
  void windowGeometryChanged();
  void closeRequested();
  void contextMenuRequested(QPoint screen);
  void windowStateChanged();

  QtBackend& backend_;
  Form& form_;
  Window* window_;
  QScrollArea* scrollArea_;
  Page* page_;
  bool applying_ = false;  // the window moves because the form told it to
};

}  // namespace zalvek
