#include "platform/qt/QtBackend.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QSystemTrayIcon>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/qt/QtAccessibility.h"
#include "platform/qt/QtCheckBoxPeer.h"
#include "platform/qt/QtControlPeer.h"
#include "platform/qt/QtFormPeer.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/QtLabelPeer.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtMessageWindows.h"
#include "platform/qt/QtNotificationArea.h"
#include "platform/qt/QtPopupMenu.h"
#include "platform/qt/QtProgressBarPeer.h"
#include "platform/qt/QtToolBarPeer.h"
#include "platform/qt/QtTrackBarPeer.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace zalvek {

QtBackend::QtBackend(DriveQueries& drives, std::function<std::string()> decimalSymbol,
                     std::function<void()> beforeFonts)
    : measures_(std::move(beforeFonts)),
      drives_(drives),
      decimalSymbol_(std::move(decimalSymbol)),
      messageWindows_(std::make_unique<QtMessageWindows>(
          [this](const std::function<void()>& deliver) { dispatchThrough(app_, deliver); })) {
  // Hiding the window (to the tray, later) must not end the program; only its shutdown does.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QAccessible::installFactory(&accessibleInterfaceFor);
  // A pass's changes go to the widgets and the screen before its event ends.
  timers_.setAfterTick([this] { updates_.flush(); });
}

QtBackend::~QtBackend() {
  tray_.reset();
  QAccessible::removeFactory(&accessibleInterfaceFor);
}

std::unique_ptr<ControlPeer> QtBackend::createPeer(Form& form) {
  return std::make_unique<QtFormPeer>(*this, form);
}

std::unique_ptr<ControlPeer> QtBackend::createPeer(Label& label) {
  return std::make_unique<QtLabelPeer>(label, updates_, measures_);
}

std::unique_ptr<ControlPeer> QtBackend::createPeer(ProgressBar& bar) {
  return std::make_unique<QtProgressBarPeer>(bar, updates_);
}

std::unique_ptr<ControlPeer> QtBackend::createPeer(TrackBar& trackBar) {
  return std::make_unique<QtTrackBarPeer>(trackBar);
}

std::unique_ptr<ControlPeer> QtBackend::createPeer(CheckBox& checkBox) {
  return std::make_unique<QtCheckBoxPeer>(checkBox, updates_);
}

std::unique_ptr<ControlPeer> QtBackend::createPeer(ToolBar& toolBar) {
  return std::make_unique<QtToolBarPeer>(toolBar);
}

void QtBackend::attach(Application& app) {
  app_ = &app;
  sessionEnd_ = std::make_unique<QtSessionEnd>([&app] { app.shutdown(0); });
}

void QtBackend::run() {
  QApplication::exec();
}

void QtBackend::quit() {
  QCoreApplication::exit(0);
}

void QtBackend::exitProcess(int exitCode) {
  // The application's components are gone by now. What is left is Qt's own state and the loops
  // on the stack below (a menu's, a message box's), which must not run again; the display server
  // and the session bus clean up after a closed connection.
  if (atExit_) atExit_();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

void QtBackend::processMessages() {
  QCoreApplication::processEvents();
}

std::chrono::milliseconds QtBackend::uptime() {
  // The boot clock goes on while the machine sleeps, where the monotonic clock (Qt's timers')
  // stops.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::nanoseconds(now.tv_nsec));
}

bool QtBackend::startTimer(Timer& timer, std::chrono::milliseconds interval) {
  return timers_.start(timer, interval);
}

void QtBackend::stopTimer(Timer& timer) {
  timers_.stop(timer);
}

QWidget* QtBackend::visibleMainWindow() const {
  if (app_ == nullptr || app_->mainForm() == nullptr) return nullptr;
  QtControlPeer* peer = QtControlPeer::of(app_->mainForm());
  return peer != nullptr && peer->widget()->isVisible() ? peer->widget() : nullptr;
}

MessageBoxResult QtBackend::messageBox(const MessageBoxRequest& request) {
  return showQtMessageBox(request, visibleMainWindow());
}

MenuItem* QtBackend::popupMenu(PopupMenu& menu, Point at) {
  return execQtPopupMenu(menu, at, visibleMainWindow());
}

IconHandle QtBackend::createIcon(const std::vector<Picture>& images) {
  icons_[++lastIcon_] = toQIcon(images);
  return lastIcon_;
}

QIcon QtBackend::icon(IconHandle handle) const {
  auto it = icons_.find(handle);
  return it != icons_.end() ? it->second : QIcon();
}

WindowHandle QtBackend::createMessageWindow(MessageWindow& window) {
  return messageWindows_->create(window);
}

void QtBackend::destroyMessageWindow(WindowHandle window) {
  messageWindows_->destroy(window);
}

bool QtBackend::postMessage(WindowHandle window, unsigned msg, std::uintptr_t wParam,
                            std::intptr_t lParam) {
  return messageWindows_->post(window, msg, wParam, lParam);
}

bool QtBackend::notifyIcon(NotifyIconMessage message, const NotifyIconData& data) {
  // Made at the first call, so that a program without an icon watches no tray host.
  if (tray_ == nullptr) {
    tray_ = std::make_unique<QtNotificationArea>(
        [this](IconHandle handle) { return icon(handle); },
        [this](WindowHandle w, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
          return postMessage(w, msg, wParam, lParam);
        },
        [this] { messageWindows_->broadcast(taskbarCreated); });
  }
  return tray_->notify(message, data);
}

std::optional<Point> QtBackend::cursorPos() {
  const QPoint at = QCursor::pos();
  return Point{at.x(), at.y()};
}

void QtBackend::setForegroundWindow() {
  // Nothing to do. On Windows the menu of a program that is not in front would not close when
  // the user clicks elsewhere; a QMenu grabs the pointer and the keyboard itself. Raising the
  // main window here would show more than the platform's hidden application window does.
}

bool QtBackend::notificationAreaAvailable() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtBackend::beep(unsigned) {
  // Qt rings the X bell without waiting for the server; the sound theme's bell runs on a
  // thread of its own. Neither holds up the pass.
  if (soundThemeBell_ && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    soundThemeBell_();
    return;
  }
  QApplication::beep();
}

Size QtBackend::screenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QSize size = screen->geometry().size();
  return {size.width(), size.height()};
}

std::vector<Rect> QtBackend::screenAreas() {
  std::vector<Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->geometry();
    areas.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  return areas;
}

int QtBackend::screenDpi() {
  // Logical pixels per inch: Qt scales them to the device itself (devicePixelRatio).
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return Form::designDpi;
  return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
}

}  // namespace zalvek
