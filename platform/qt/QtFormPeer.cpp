#include "platform/qt/QtFormPeer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/QtBackend.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTextMeasures.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"

namespace zalvek {

// The top-level widget; its geometry() is the client area.
class QtFormPeer::Window : public QWidget {
 public:
  explicit Window(QtFormPeer& peer) : peer_(peer) {}

 protected:
  void moveEvent(QMoveEvent*) override { peer_.windowGeometryChanged(); }
  void resizeEvent(QResizeEvent*) override {
    peer_.windowGeometryChanged();
    peer_.layoutScrollArea();
  }
  void closeEvent(QCloseEvent* event) override {
    // The form decides: closing the main form ends the program through its own shutdown.
    event->ignore();
    peer_.closeRequested();
  }
  // A right click (or the menu key) on the window or on any control in it: the controls leave
  // the event to their parents, so it arrives here.
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    peer_.contextMenuRequested(event->globalPos());
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) peer_.windowStateChanged();
    QWidget::changeEvent(event);
  }

 private:
  QtFormPeer& peer_;
};

// The scrolled page that holds the rows; it grows to take in every control on it.
class QtFormPeer::Page : public QWidget {
 public:
  explicit Page(QtFormPeer& peer) : peer_(peer) {
    // The controls stand where their tops and lefts put them, so a page that grows or shrinks
    // with a comment's width has only the strip it gains painted, not all its rows again.
    setAttribute(Qt::WA_StaticContents);
  }

  void fitLater() {
    if (fitPending_) return;
    fitPending_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest && fitPending_) {
      fitPending_ = false;
      peer_.fitPage();
      return true;
    }
    return QWidget::event(event);
  }

 private:
  QtFormPeer& peer_;
  bool fitPending_ = false;
};

QtFormPeer::QtFormPeer(QtBackend& backend, Form& form)
    : QtControlPeer(form), backend_(backend), form_(form) {
  measureLabelsAhead(form_);
  window_ = new Window(*this);
  scrollArea_ = new QScrollArea(window_);
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setWidgetResizable(false);
  page_ = new Page(*this);
  scrollArea_->setWidget(page_);
  applyFlags();
  window_->setWindowTitle(toQString(form_.caption()));
  attach(window_);
  applyWindowState();
  applyIcon();
}

QtFormPeer::~QtFormPeer() = default;

QWidget* QtFormPeer::containerFor(const Control& child) {
  return child.align() == Control::Align::Bottom ? static_cast<QWidget*>(window_) : page_;
}

void QtFormPeer::childGeometryChanged() {
  layoutScrollArea();
  page_->fitLater();
}

void QtFormPeer::changed(Property what) {
  switch (what) {
    case Property::Caption:
      window_->setWindowTitle(toQString(form_.caption()));
      break;
    case Property::StayOnTop:
      applyFlags();
      break;
    case Property::WindowState:
      applyWindowState();
      break;
    case Property::Icon:
      applyIcon();
      break;
    default:
      QtControlPeer::changed(what);
      break;
  }
}

void QtFormPeer::measureLabelsAhead(const Control& control) {
  // The peers of the window's controls are made right after the window's own. Their widgets
  // take the window's font, or their own, over the application's; a window has few fonts.
  std::vector<std::pair<Font, QFont>> fonts;
  const auto qFontOf = [&fonts](const Font& font) -> const QFont& {
    for (const auto& [ours, theirs] : fonts) {
      if (ours == font) return theirs;
    }
    return fonts.emplace_back(font, toQFont(font).resolve(QApplication::font())).second;
  };
  std::vector<const Control*> inside{&control};
  while (!inside.empty()) {
    const Control* c = inside.back();
    inside.pop_back();
    if (const auto* label = dynamic_cast<const Label*>(c)) {
      backend_.textMeasures().expect(qFontOf(label->font()), toQString(label->text()));
    }
    // Children in reverse, so that they come off the stack in the order their peers are made.
    inside.insert(inside.end(), c->controls().rbegin(), c->controls().rend());
  }
}

void QtFormPeer::applyFlags() {
  // A title bar and a sizeable frame, and nothing in them: no system menu, no buttons.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (form_.stayOnTop()) flags |= Qt::WindowStaysOnTopHint;
  if (window_->windowFlags() == flags) return;
  const bool shown = window_->isVisible();
  window_->setWindowFlags(flags);  // hides the window
  if (shown) window_->show();
}

void QtFormPeer::applyIcon() {
  // The window's own icon is what the window manager and the task bar show (_NET_WM_ICON).
  window_->setWindowIcon(toQIcon(form_.icon().images()));
}

void QtFormPeer::applyWindowState() {
  Qt::WindowStates state = Qt::WindowNoState;
  if (form_.windowState() == WindowState::Minimized) state = Qt::WindowMinimized;
  if (form_.windowState() == WindowState::Maximized) state = Qt::WindowMaximized;
  const bool restored = window_->isMinimized() && !(state & Qt::WindowMinimized);
  window_->setWindowState(state);
  if (restored && window_->isVisible()) {
    window_->raise();
    window_->activateWindow();
  }
}

void QtFormPeer::windowStateChanged() {
  const Qt::WindowStates state = window_->windowState();
  form_.windowStateChangedByPeer((state & Qt::WindowMinimized)   ? WindowState::Minimized
                                 : (state & Qt::WindowMaximized) ? WindowState::Maximized
                                                                 : WindowState::Normal);
}

void QtFormPeer::contextMenuRequested(QPoint screen) {
  form_.contextMenuByPeer({screen.x(), screen.y()});
}

void QtFormPeer::applyBounds() {
  // The form's left and top are those of the frame, as Qt's move() takes them for a window;
  // resize() takes the client size.
  applying_ = true;
  window_->move(form_.left(), form_.top());
  window_->resize(std::max(1, form_.clientWidth()), std::max(1, form_.clientHeight()));
  applying_ = false;
  layoutScrollArea();
}

void QtFormPeer::applyVisible() {
  if (form_.visible()) {
    fitPage();
    // Shown again, the window goes where it last was: the window manager may have put the
    // hidden window elsewhere when it took its frame away.
    applyBounds();
    window_->show();
    window_->raise();
    window_->activateWindow();
    // Its labels measured, the window no longer needs the measuring thread, nor the fonts that
    // thread holds.
    backend_.textMeasures().finish();
  } else {
    window_->hide();
  }
}

void QtFormPeer::layoutScrollArea() {
  int bottom = window_->height();
  for (const Control* c : form_.controls()) {
    if (c->align() == Control::Align::Bottom && c->visible()) bottom = std::min(bottom, c->top());
  }
  scrollArea_->setGeometry(0, 0, window_->width(), std::max(0, bottom));
}

void QtFormPeer::fitPage() {
  const QRect used = page_->childrenRect();
  page_->resize(std::max(1, used.right() + 1), std::max(1, used.bottom() + 1));
}

void QtFormPeer::windowGeometryChanged() {
  if (applying_ || !window_->isVisible()) return;
  const QWindow* handle = window_->windowHandle();
  const QMargins m = handle != nullptr ? handle->frameMargins() : QMargins();
  const QRect client = window_->geometry();
  const FrameExtents frame{m.left(), m.top(), m.right(), m.bottom()};
  const QRect outer = client.marginsAdded(m);
  // The first report after the first showing always goes to the form, which waits for it.
  if (!form_.frameAwaited() && frame == form_.frame() && outer.x() == form_.left() &&
      outer.y() == form_.top() && outer.width() == form_.width() &&
      outer.height() == form_.height()) {
    return;
  }
  backend_.frameSeen(frame);
  form_.boundsChangedByUser(outer.x(), outer.y(), outer.width(), outer.height());
  form_.frameChangedByPeer(frame);
}

void QtFormPeer::closeRequested() {
  // Not from inside the window's own close event: closing may end the loop and destroy the form.
  QTimer::singleShot(0, window_, [this] { form_.close(); });
}

}  // namespace zalvek
