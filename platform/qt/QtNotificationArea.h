#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/qt/QtTrayHostWatch.h"
#include "toolkit/NotifyIconData.h"

namespace zalvek {

// The notification area on Linux: each icon the core adds is a QSystemTrayIcon, which Qt shows
// over the StatusNotifierItem protocol (D-Bus) when a StatusNotifierWatcher runs at start, and
// over XEmbed into a tray host otherwise. The record is translated, nothing more: hIcon is the
// backend's icon, szTip Windows-1252 text, and the tray's activations come back as the record's
// callback message, posted to its window. Qt's icon is made once the event that added it is
// over: making it asks the session bus and the X server what kind of tray there is, which would
// hold up the start of the program before its window shows.
class QtNotificationArea {
 public:
  using IconLookup = std::function<QIcon(IconHandle)>;
  using Poster = std::function<bool(WindowHandle, unsigned, std::uintptr_t, std::intptr_t)>;

  // `hostAppeared` runs when a notification area appears (a tray host starts).
  QtNotificationArea(IconLookup icons, Poster post, std::function<void()> hostAppeared);
  ~QtNotificationArea();
  QtNotificationArea(const QtNotificationArea&) = delete;
  QtNotificationArea& operator=(const QtNotificationArea&) = delete;

  bool notify(NotifyIconMessage message, const NotifyIconData& data);

  // The icons added, and Qt's icon for one once it is made, for tests.
  std::size_t size() const { return icons_.size(); }
  QSystemTrayIcon* icon(WindowHandle window, std::uint32_t id) const;

 private:
  using Key = std::pair<WindowHandle, std::uint32_t>;
  struct Shown {
    std::unique_ptr<QSystemTrayIcon> tray;  // none until made
    NotifyIconData data;
    QIcon picture;
    QString tip;
  };

  // Made once the event in progress is over.
  void makeLater(const Key& key);
  void make(const Key& key);
  void apply(Shown& shown, const NotifyIconData& data);
  void activated(const Key& key, QSystemTrayIcon::ActivationReason reason);

  IconLookup iconOf_;
  Poster post_;
  std::function<void()> hostAppeared_;
  std::map<Key, Shown> icons_;
  // What shows for hIcon 0: an empty square, as the shell shows an icon without a picture (a
  // null QIcon would not show at all).
  QIcon empty_;
  std::unique_ptr<QtTrayHostWatch> hostWatch_;  // from the first icon made
  QObject context_;                             // the makes still to come go with the area
};

}  // namespace zalvek
