/*
 * Calls one callback whenever either of two sources reports a new tray host. The bus watcher is
 * connected in every case; on X11 a native event filter is added, which compares client messages
 * with atoms interned at construction. The filter only observes and leaves each event to Qt.
 */
#include "platform/qt/QtTrayHostWatch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace zalvek {
namespace {

// Waits for the server's answer. The 0 for only_if_exists has the server create a name it does not
// know yet, so the watch works before any tray host has run.
xcb_atom_t internAtom(xcb_connection_t* connection, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  // The reply is allocated by xcb with malloc and belongs to the caller.
  std::free(reply);
  return atom;
}

}  // namespace

QtTrayHostWatch::QtTrayHostWatch(std::function<void()> appeared, const QDBusConnection& bus)
    : appeared_(std::move(appeared)),
      watcher_(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
               QDBusServiceWatcher::WatchForRegistration) {
  QObject::connect(&watcher_, &QDBusServiceWatcher::serviceRegistered,
                   [this](const QString&) { appeared_(); });
  watchX11();
}

QtTrayHostWatch::~QtTrayHostWatch() {
  // The filter was installed only if this atom was obtained, so the same test decides on its
  // removal.
  if (managerAtom_ != XCB_ATOM_NONE) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void QtTrayHostWatch::watchX11() {
  // Not on X (offscreen, Wayland): the bus alone tells. (The offscreen platform answers for
  // X11 too, without a connection.)
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
  for (int n = 0; n < screens; ++n) {
    // With two screens these are _NET_SYSTEM_TRAY_S0 and _NET_SYSTEM_TRAY_S1.
    trayAtoms_.push_back(internAtom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(n)));
  }
  managerAtom_ = internAtom(connection, "MANAGER");
  // Qt already listens to the root windows' structure events, where MANAGER messages go.
  if (managerAtom_ != XCB_ATOM_NONE) QCoreApplication::instance()->installNativeEventFilter(this);
}

bool QtTrayHostWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client, as MANAGER messages are; it is masked off
  // to leave the event type.
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->type != managerAtom_ || client->format != 32) return false;
  // A MANAGER message carries a timestamp in its first word and the selection taken in its second.
  // Managers of other selections are passed over.
  const xcb_atom_t selection = client->data.data32[1];
  if (std::find(trayAtoms_.begin(), trayAtoms_.end(), selection) != trayAtoms_.end()) appeared_();
  return false;  // Qt handles it too (its own XEmbed icons dock into the new host)
}

}  // namespace zalvek
