#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

namespace zalvek {

// Tells when a notification area appears on the desktop: a tray host taking an XEmbed system
// tray selection (_NET_SYSTEM_TRAY_Sn; it announces itself with a MANAGER message on the root
// window), or a StatusNotifierWatcher coming onto the session bus. Both mean that the icons of
// the area before it are gone. Nothing is polled: the X server and the bus tell.
class QtTrayHostWatch : public QAbstractNativeEventFilter {
 public:
  explicit QtTrayHostWatch(std::function<void()> appeared,
                           const QDBusConnection& bus = QDBusConnection::sessionBus());
  ~QtTrayHostWatch() override;
  QtTrayHostWatch(const QtTrayHostWatch&) = delete;
  QtTrayHostWatch& operator=(const QtTrayHostWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void watchX11();

  std::function<void()> appeared_;
  std::uint32_t managerAtom_ = 0;
  std::vector<std::uint32_t> trayAtoms_;  // one selection per X screen
  QDBusServiceWatcher watcher_;
};

}  // namespace zalvek
