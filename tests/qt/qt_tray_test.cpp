// The message windows and the notification area on the Qt backend (offscreen: the icons have no
// tray to dock into, but Qt keeps their state), and the watch for a StatusNotifierWatcher on a
// private bus.

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/qt/QtNotificationArea.h"
#include "platform/qt/QtTrayHostWatch.h"
#include "tests/qt/QtFixture.h"
#include "toolkit/Fault.h"
#include "toolkit/MessageWindow.h"

namespace zalvek {
namespace {

using namespace std::chrono_literals;

// Sends messages and icon records through the Qt backend by hand and checks what comes out at the
// other end. Most tests follow one path: `notifyIcon()` or `post()` hands something in, `settle()`
// or `processMessages()` turns the event loop, and only then is the QSystemTrayIcon or the
// `received` list examined. Checks made before the loop turns are deliberate, since they show that
// the work is deferred. The last test leaves the backend aside and pairs a watch with a second
// connection on a bus daemon it starts itself.
Picture solid(int size, std::uint32_t argb) {
  return {size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), argb)};
}

class QtTray : public test::QtFixture {
 protected:
  // Declared before `window`, whose handler appends to it: members are destroyed in reverse order,
  // so the list outlives the window.
  std::vector<Message> received;
  MessageWindow window{&backend, [this](Message& m) { received.push_back(m); }};

  // Fills a record with all three parts flagged as valid. The tip is copied byte for byte with no
  // length check, so it has to fit in `szTip`. `uID` is left alone; a test that wants a second
  // icon for the same window sets it afterwards.
  NotifyIconData record(IconHandle icon, const std::string& tip) {
    NotifyIconData d;
    d.cbSize = NotifyIconData::recordSize;
    d.hWnd = window.handle();
    d.uFlags = NotifyIconData::flagMessage | NotifyIconData::flagIcon | NotifyIconData::flagTip;
    d.uCallbackMessage = 1025;
    d.hIcon = icon;
    std::copy(tip.begin(), tip.end(), d.szTip.begin());
    return d;
  }
  // Null both while there is no notification area and while the area has no Qt icon for this
  // window under id 0. The pointer is borrowed, so it must not be used after a Delete.
  QSystemTrayIcon* shown() const {
    const QtNotificationArea* area = backend.notificationArea();
    return area != nullptr ? area->icon(window.handle(), 0) : nullptr;
  }
};

TEST_F(QtTray, PostedMessagesArriveThroughTheLoopInTheirOrder) {
  // Both handlers write to the same list, which makes the order across the two windows visible,
  // not just the order within one.
  MessageWindow other(&backend, [this](Message& m) { received.push_back(m); });
  EXPECT_NE(window.handle(), 0u);
  EXPECT_NE(other.handle(), window.handle());
  EXPECT_TRUE(window.post(1026));
  EXPECT_TRUE(other.post(1025, 0, 515));
  EXPECT_TRUE(received.empty());
  // What the tray's right click relies on: everything waiting is dispatched before this returns.
  app.processMessages();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].msg, 1026u);
  EXPECT_EQ(received[1].msg, 1025u);
  EXPECT_EQ(received[1].lParam, 515);
}

TEST_F(QtTray, AMessageForAWindowDestroyedMeanwhileIsDropped) {
  int got = 0;
  auto gone = std::make_unique<MessageWindow>(&backend, [&](Message&) { ++got; });
  const WindowHandle handle = gone->handle();
  // Queued while the window still exists, so `settle()` below would deliver it if destroying the
  // window left it pending. The later post to the dead handle is refused outright.
  gone->post(1026);
  gone.reset();
  EXPECT_FALSE(backend.postMessage(handle, 1026, 0, 0));
  settle();
  EXPECT_EQ(got, 0);
}

TEST_F(QtTray, AFaultInAMessageOpensTheErrorBox) {
  MessageWindow faulty(&backend, [](Message&) { throw Fault("Icône introuvable"); });
  QString text;
  // Looks again every 20 ms until the box is the active modal widget, then reads and closes it. It
  // is scheduled before the post because the open box runs its own event loop, and the click has
  // to come from inside that loop.
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      QTimer::singleShot(20, answer);
      return;
    }
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  };
  QTimer::singleShot(20, answer);
  faulty.post(1026);
  ASSERT_TRUE(pumpUntil([&] { return !text.isEmpty(); }));
  // The full stop is added on the way: the fault was thrown without one.
  EXPECT_EQ(text, QString::fromUtf8("Icône introuvable."));
}

TEST_F(QtTray, TheRecordBecomesATrayIconWithItsPictureAndTip) {
  // A different colour for each size, so that one pixel tells which picture was used: opaque blue
  // for 32, white for 16.
  const IconHandle bubble = backend.createIcon({solid(32, 0xFF0000FF), solid(16, 0xFFFFFFFF)});
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "d" of "duire" would become part of the escape.
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Add, record(bubble,
                                                                "R\xE9"
                                                                "duire")));
  settle();
  QSystemTrayIcon* tray = shown();
  ASSERT_NE(tray, nullptr);
  EXPECT_TRUE(tray->isVisible());
  EXPECT_EQ(tray->toolTip(), QString::fromUtf8("Réduire")) << "the tip is Windows-1252";
  EXPECT_EQ(tray->icon().pixmap(16).toImage().pixel(8, 8), 0xFFFFFFFFu);
  EXPECT_EQ(tray->icon().pixmap(32).toImage().pixel(8, 8), 0xFF0000FFu);
  EXPECT_EQ(tray->contextMenu(), nullptr) << "Qt must not open a menu by itself";

  // No picture: an empty square, still shown.
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Modify, record(0, "\x80")));
  EXPECT_FALSE(tray->icon().isNull());
  // Shifting by 24 leaves the alpha byte of the ARGB pixel; 0 means fully transparent.
  EXPECT_EQ(tray->icon().pixmap(16).toImage().pixel(8, 8) >> 24, 0u);
  // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this tells
  // the two decodings apart.
  EXPECT_EQ(tray->toolTip(), QString::fromUtf8("€"));
  EXPECT_TRUE(tray->isVisible());

  // Only the parts the flags name change.
  NotifyIconData tipOnly = record(bubble, "seul");
  // The record still carries `bubble` in `hIcon`, but without the icon flag it must be ignored:
  // the picture stays transparent below.
  tipOnly.uFlags = NotifyIconData::flagTip;
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Modify, tipOnly));
  EXPECT_EQ(tray->toolTip(), QStringLiteral("seul"));
  EXPECT_EQ(tray->icon().pixmap(16).toImage().pixel(8, 8) >> 24, 0u);

  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Delete, record(0, "")));
  EXPECT_EQ(shown(), nullptr);
  EXPECT_FALSE(backend.notifyIcon(NotifyIconMessage::Modify, record(bubble, "x")));
  EXPECT_FALSE(backend.notifyIcon(NotifyIconMessage::Delete, record(0, "")));
}

// Qt's icon is made once the event that added it is over (making it asks the bus and the X
// server, which would hold up the window's start), with what the record holds by then; an icon
// deleted before that is never made.
TEST_F(QtTray, TheIconIsMadeOnceTheAddingEventIsOverWithTheRecordAsItStandsThen) {
  const IconHandle bubble = backend.createIcon({solid(16, 0xFF0000FF)});
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Add, record(0, "")));
  EXPECT_EQ(shown(), nullptr);
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Modify, record(bubble, "ZALVEK")));
  // The record counts at once, although `shown()` still finds no Qt icon for it.
  EXPECT_EQ(backend.notificationArea()->size(), 1u);
  settle();
  QSystemTrayIcon* tray = shown();
  ASSERT_NE(tray, nullptr);
  EXPECT_TRUE(tray->isVisible());
  EXPECT_EQ(tray->toolTip(), QStringLiteral("ZALVEK"));
  EXPECT_EQ(tray->icon().pixmap(16).toImage().pixel(8, 8), 0xFF0000FFu);

  NotifyIconData other = record(0, "autre");
  other.uID = 7;
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Add, other));
  // Add and Delete both happen before the loop turns, so the pending creation must find nothing
  // left to make. The first icon stays, hence a size of 1.
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Delete, other));
  settle();
  EXPECT_EQ(backend.notificationArea()->icon(window.handle(), 7), nullptr);
  EXPECT_EQ(backend.notificationArea()->size(), 1u);
}

TEST_F(QtTray, AnAddForAnIconAlreadyShownPutsItThereAnew) {
  backend.notifyIcon(NotifyIconMessage::Add, record(0, "avant"));
  settle();
  QSystemTrayIcon* first = shown();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(backend.notifyIcon(NotifyIconMessage::Add, record(0, "apr\xE8s")));
  // The same object is updated in place, and without another `settle()`: only the first Add is
  // deferred.
  EXPECT_EQ(shown(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->toolTip(), QString::fromUtf8("après"));
  EXPECT_EQ(backend.notificationArea()->size(), 1u);
}

TEST_F(QtTray, ActivationsComeBackAsTheCallbackMessagePosted) {
  backend.notifyIcon(NotifyIconMessage::Add, record(0, "x"));
  settle();
  QSystemTrayIcon* tray = shown();
  ASSERT_NE(tray, nullptr);
  // A double click comes from Qt as a click and then a double click.
  for (auto reason :
       {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context,
        QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
    // Emitting the signal by hand stands in for the mouse, as there is no tray to click offscreen.
    emit tray->activated(reason);
  }
  EXPECT_TRUE(received.empty()) << "posted, not sent";
  settle();
  std::vector<std::intptr_t> mouse;
  for (const Message& m : received) {
    EXPECT_EQ(m.msg, 1025u);
    EXPECT_EQ(m.wParam, 0u);
    mouse.push_back(m.lParam);
  }
  // Five reasons give four messages, in the order emitted: Trigger 514, DoubleClick 515, Context
  // 517, MiddleClick 520, and nothing for Unknown.
  EXPECT_EQ(mouse, (std::vector<std::intptr_t>{514, 515, 517, 520}));
}

TEST_F(QtTray, AStatusNotifierWatcherComingOntoTheBusIsTold) {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (daemon.isEmpty()) GTEST_SKIP() << "no dbus-daemon (package dbus)";
  const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
  // With `--nofork` the daemon remains this very process, so `kill()` below reaches it. It prints
  // its address on descriptor 1, which is where `readLine()` picks it up.
  QProcess bus;
  bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
  ASSERT_TRUE(bus.waitForReadyRead(10000));
  const QString address = QString::fromUtf8(bus.readLine()).trimmed();
  {
    // The inner scope ends the watch and both connection objects before their names are
    // disconnected below. `host` plays the other program that owns the watcher name.
    QDBusConnection ours = QDBusConnection::connectToBus(address, QStringLiteral("tray-watch"));
    QDBusConnection host = QDBusConnection::connectToBus(address, QStringLiteral("tray-host"));
    ASSERT_TRUE(ours.isConnected() && host.isConnected());
    int appeared = 0;
    QtTrayHostWatch watch([&] { ++appeared; }, ours);
    // A call on the same connection returns once the bus has the watch's match rule too.
    ours.interface()->isServiceRegistered(watcherName);
    // A watcher that starts, and one that starts again after it went.
    for (int round = 1; round <= 2; ++round) {
      ASSERT_TRUE(host.interface()->registerService(watcherName).isValid());
      EXPECT_TRUE(pumpUntil([&] { return appeared == round; }));
      // The name has to be released before the next round, or registering it again would bring no
      // new owner to report.
      host.interface()->unregisterService(watcherName);
    }
    host.interface()->registerService(QStringLiteral("org.example.Other"));
    // Something that must not happen cannot be waited for, so the loop runs for a fixed time
    // before the count is checked.
    pumpFor(200ms);
    EXPECT_EQ(appeared, 2) << "other names and a watcher going tell nothing";
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-watch"));
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
  bus.kill();
  bus.waitForFinished();
}

}  // namespace
}  // namespace zalvek
