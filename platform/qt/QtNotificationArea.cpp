#include "platform/qt/QtNotificationArea.h"

#include <QGuiApplication>
#include <QPixmap>

#include "platform/qt/QtText.h"
#include "toolkit/Message.h"
#include "toolkit/Windows1252.h"

namespace zalvek {
namespace {

QIcon transparentIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  return QIcon(pixmap);
}

}  // namespace

QtNotificationArea::QtNotificationArea(IconLookup icons, Poster post,
                                       std::function<void()> hostAppeared)
    : iconOf_(std::move(icons)),
      post_(std::move(post)),
      hostAppeared_(std::move(hostAppeared)),
      empty_(transparentIcon()) {}

QtNotificationArea::~QtNotificationArea() = default;

QSystemTrayIcon* QtNotificationArea::icon(WindowHandle window, std::uint32_t id) const {
  auto it = icons_.find({window, id});
  return it != icons_.end() ? it->second.tray.get() : nullptr;
}

bool QtNotificationArea::notify(NotifyIconMessage message, const NotifyIconData& data) {
  const Key key{data.hWnd, data.uID};
  auto it = icons_.find(key);
  switch (message) {
    case NotifyIconMessage::Add: {
      if (it == icons_.end()) {
        it = icons_.emplace(key, Shown{nullptr, {}, empty_, {}}).first;
        apply(it->second, data);
        makeLater(key);
        return true;
      }
      // An add for an icon already shown comes when the notification area has come back: the
      // icon is put into it anew (Qt may already have done so; once more does no harm).
      apply(it->second, data);
      if (it->second.tray != nullptr) {
        it->second.tray->hide();
        it->second.tray->show();
      } else {
        makeLater(key);  // not made yet, or waiting for a host to show it
      }
      return true;
    }
    case NotifyIconMessage::Modify:
      if (it == icons_.end()) return false;
      apply(it->second, data);
      return true;
    case NotifyIconMessage::Delete:
      if (it == icons_.end()) return false;
      if (it->second.tray != nullptr) it->second.tray->hide();
      icons_.erase(it);
      return true;
  }
  return false;
}

void QtNotificationArea::makeLater(const Key& key) {
  QMetaObject::invokeMethod(
      &context_, [this, key] { make(key); }, Qt::QueuedConnection);
}

// An icon removed before its make came has nothing made.
void QtNotificationArea::make(const Key& key) {
  auto it = icons_.find(key);
  if (it == icons_.end() || it->second.tray != nullptr) return;
  if (hostWatch_ == nullptr) hostWatch_ = std::make_unique<QtTrayHostWatch>(hostAppeared_);
  // On Wayland Qt shows an icon over StatusNotifierItem only. Without a host for it, Qt would
  // fall back to an XEmbed tray, which Wayland has not, and connect to a signal that its
  // platform lacks (a warning on stderr). The icon is not made then; a host that appears adds
  // it again and it is tried once more (Qt 6.4 looks for a host once per process, so there the
  // icon comes with the next start).
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
      !QSystemTrayIcon::isSystemTrayAvailable()) {
    return;
  }
  Shown& shown = it->second;
  shown.tray = std::make_unique<QSystemTrayIcon>(shown.picture);
  shown.tray->setToolTip(shown.tip);
  // Never setContextMenu: Qt would open that menu by itself; the component opens its own.
  QObject::connect(
      shown.tray.get(), &QSystemTrayIcon::activated,
      [this, key](QSystemTrayIcon::ActivationReason reason) { activated(key, reason); });
  shown.tray->show();
}

void QtNotificationArea::apply(Shown& shown, const NotifyIconData& data) {
  // As the shell does, each part changes only when its flag says it holds. A pass writes the
  // icon again at every drive: a picture or a tip that is already shown leaves Qt's icon alone,
  // which would paint it in the tray host again or send it over the session bus again. Handles
  // are never reused, so the same handle is the same picture.
  NotifyIconData& held = shown.data;
  if (data.uFlags & NotifyIconData::flagMessage) {
    held.uFlags |= NotifyIconData::flagMessage;
    held.uCallbackMessage = data.uCallbackMessage;
  }
  if ((data.uFlags & NotifyIconData::flagIcon) &&
      ((held.uFlags & NotifyIconData::flagIcon) == 0 || data.hIcon != held.hIcon)) {
    held.uFlags |= NotifyIconData::flagIcon;
    held.hIcon = data.hIcon;
    const QIcon icon = data.hIcon != 0 ? iconOf_(data.hIcon) : QIcon();
    shown.picture = icon.isNull() ? empty_ : icon;
    if (shown.tray != nullptr) shown.tray->setIcon(shown.picture);
  }
  if ((data.uFlags & NotifyIconData::flagTip) &&
      ((held.uFlags & NotifyIconData::flagTip) == 0 || data.szTip != held.szTip)) {
    held.uFlags |= NotifyIconData::flagTip;
    held.szTip = data.szTip;
    shown.tip = toQString(fromWindows1252(data.tip()));
    if (shown.tray != nullptr) shown.tray->setToolTip(shown.tip);
  }
  held.hWnd = data.hWnd;
  held.uID = data.uID;
}

void QtNotificationArea::activated(const Key& key, QSystemTrayIcon::ActivationReason reason) {
  auto it = icons_.find(key);
  if (it == icons_.end()) return;
  const NotifyIconData& d = it->second.data;
  if ((d.uFlags & NotifyIconData::flagMessage) == 0) return;
  // Qt reports what the tray host tells, not the shell's press and release messages:
  // - a click as one activation (on the press, over XEmbed), which stands for the release
  //   (WM_LBUTTONUP) the component acts on;
  // - a double click as a click and then a double click, where the shell sends press, release,
  //   double click, release: the component sees OnClick, OnDblClick, without the second OnClick;
  // - the context request (a right press over XEmbed, the host's ContextMenu call over D-Bus)
  //   as the right button's release, on which the component opens its menu.
  unsigned mouse = 0;
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      mouse = wm::leftButtonUp;
      break;
    case QSystemTrayIcon::DoubleClick:
      mouse = wm::leftButtonDoubleClick;
      break;
    case QSystemTrayIcon::Context:
      mouse = wm::rightButtonUp;
      break;
    case QSystemTrayIcon::MiddleClick:
      mouse = wm::middleButtonUp;
      break;
    case QSystemTrayIcon::Unknown:
      return;
  }
  post_(d.hWnd, d.uCallbackMessage, d.uID, static_cast<std::intptr_t>(mouse));
}

}  // namespace zalvek
