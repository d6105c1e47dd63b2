#include "platform/qt/QtSingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QStandardPaths>
#include <QVariantMap>
#include <chrono>

#include "platform/qt/QtSocketInstance.h"

namespace zalvek {

namespace {

// The interface the Desktop Entry specification gives a program on the session bus: Activate
// brings the program to the user.
constexpr auto applicationInterface = "org.freedesktop.Application";
constexpr auto activateMethod = "Activate";
// How long a later start waits for the running program: longer than a scan pass over drives
// that do not answer, short enough that a hung program does not hold the user's click long.
constexpr std::chrono::milliseconds answerTimeout{5000};

QString objectPath(const QString& id) {
  return QLatin1Char('/') + QString(id).replace(QLatin1Char('.'), QLatin1Char('/'));
}

}  // namespace

// The object on the session bus that later starts call. Qt's virtual objects need no
// meta-object compiler.
class QtSingleInstance::BusObject : public QDBusVirtualObject {
 public:
  explicit BusObject(QtSingleInstance& owner) : owner_(owner) {}

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Application\">"
        "<method name=\"Activate\">"
        "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>"
        "</method>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const bool ours =
        message.interface().isEmpty() || message.interface() == QLatin1String(applicationInterface);
    if (message.type() != QDBusMessage::MethodCallMessage || !ours ||
        message.member() != QLatin1String(activateMethod)) {
      return false;  // Qt answers with an error
    }
    connection.send(message.createReply());
    owner_.activateLater();
    return true;
  }

 private:
  QtSingleInstance& owner_;
};

QtSingleInstance::QtSingleInstance(QString id) : id_(std::move(id)) {}

QtSingleInstance::~QtSingleInstance() {
  if (busObject_) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(id_);
    bus.unregisterObject(objectPath(id_));
  }
  // The socket's listener removes its file when it goes.
}

bool QtSingleInstance::claim() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() ? claimBusName(bus) : claimSocket();
}

bool QtSingleInstance::claimBusName(QDBusConnection& bus) {
  // The object before the name: a later start calls it as soon as it sees the name taken.
  busObject_ = std::make_unique<BusObject>(*this);
  const QString path = objectPath(id_);
  if (!bus.registerVirtualObject(path, busObject_.get())) {
    busObject_.reset();
    return claimSocket();
  }
  // A name whose owner ends between our two steps is free again: one more round takes it.
  for (int round = 0; round < 3; ++round) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken =
        bus.interface()->registerService(id_, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!taken.isValid()) break;  // the bus refuses the name itself
    if (taken.value() == QDBusConnectionInterface::ServiceRegistered) return true;

    QDBusMessage call = QDBusMessage::createMethodCall(
        id_, path, QLatin1String(applicationInterface), QLatin1String(activateMethod));
    call << QVariantMap();
    const QDBusMessage answer =
        bus.call(call, QDBus::Block, static_cast<int>(answerTimeout.count()));
    if (answer.type() == QDBusMessage::ReplyMessage) return false;
    const QString error = answer.errorName();
    if (error != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
        error != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
      // It holds the name but does not answer (busy, or hung): it is still the one running.
      return false;
    }
  }
  bus.unregisterObject(path);
  busObject_.reset();
  return claimSocket();
}

bool QtSingleInstance::claimSocket() {
  // $XDG_RUNTIME_DIR, or a private directory Qt makes when the session has none.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) return true;  // nowhere to meet another start: run
  socket_ = std::make_unique<QtSocketInstance>(
      dir + QLatin1Char('/') + id_ + QStringLiteral(".socket"), answerTimeout);
  socket_->setOnRequest([this] { activateLater(); });
  if (socket_->claim()) return true;
  socket_.reset();
  return false;
}

void QtSingleInstance::activateLater() {
  // Never inside the bus's delivery or a socket's signal, and always on the loop's thread.
  QMetaObject::invokeMethod(
      &context_,
      [this] {
        if (onActivate_) onActivate_();
      },
      Qt::QueuedConnection);
}

}  // namespace zalvek
