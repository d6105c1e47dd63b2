/*
 * Gives the tool bar a plain widget that paints its own top edge, and attaches it to the base
 * peer.
 */
#include "platform/qt/QtToolBarPeer.h"

#include <QPainter>
#include <QWidget>

#include "toolkit/ToolBar.h"

namespace zalvek {

class QtToolBarPeer::Strip : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // Mid above Light makes the two rows look like a groove.
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
  }
};

QtToolBarPeer::QtToolBarPeer(ToolBar& toolBar) : QtControlPeer(toolBar) {
  auto* strip = new Strip();
  attach(strip);
}

}  // namespace zalvek
