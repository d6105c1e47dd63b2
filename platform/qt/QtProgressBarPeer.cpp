#include "platform/qt/QtProgressBarPeer.h"

#include <QProgressBar>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include "platform/qt/QtText.h"
#include "toolkit/ProgressBar.h"

namespace zalvek {

// Style sheets cannot colour the empty part without replacing the style's filled part too, so
// the bar paints itself: a sunken edge, the inside in the bar's colour, then the style's own
// filled part over it.
class QtProgressBarPeer::Bar : public QProgressBar {
 public:
  Bar() { setTextVisible(false); }

  void setEmptyColour(const QColor& c) {
    if (c == emptyColour_) return;
    emptyColour_ = c;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, emptyColour_);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_ProgressBarContents, option);
  }

 private:
  QColor emptyColour_ = Qt::black;
};

QtProgressBarPeer::QtProgressBarPeer(ProgressBar& bar, QtUpdateBatch& updates)
    : QtControlPeer(bar), bar_(bar), updates_(updates) {
  qbar_ = new Bar();
  applyRange();
  qbar_->setEmptyColour(toQColor(bar_.colour()));
  attach(qbar_);
}

void QtProgressBarPeer::changed(Property what) {
  switch (what) {
    case Property::Range:
    case Property::Position:
    case Property::BackgroundColour:
      showLater(updates_, pending_, [this] {
        applyRange();
        qbar_->setEmptyColour(toQColor(bar_.colour()));
      });
      break;
    default:
      QtControlPeer::changed(what);
      break;
  }
}

void QtProgressBarPeer::applyRange() {
  // A pass writes every bar again; one that ends where it was is not repainted.
  if (qbar_->minimum() != bar_.min() || qbar_->maximum() != bar_.max()) {
    qbar_->setRange(bar_.min(), bar_.max());
  }
  if (qbar_->value() != bar_.position()) qbar_->setValue(bar_.position());
}

}  // namespace zalvek
