#include "platform/qt/QtSingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QVariantMap>

namespace zalvek {

namespace {

// The interface the Desktop Entry specification gives a program on the session bus: Activate
// brings the program to the user.
constexpr auto applicationInterface = "org.freedesktop.Application";
constexpr auto activateMethod = "Activate";
// How long a later start waits for the running program: longer than a scan pass over drives
// that do not answer, short enough that a hung program does not hold the user's click long.
constexpr int answerTimeoutMs = 5000;
// What a later start writes on the local socket.
constexpr char activateRequest[] = "activate\n";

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
  // The server removes its socket file when it closes.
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
    const QDBusMessage answer = bus.call(call, QDBus::Block, answerTimeoutMs);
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
  const QString path = dir + QLatin1Char('/') + id_ + QStringLiteral(".socket");

  // Two starts at once look and listen one after the other. Qt's lock file goes stale with the
  // process that held it; one held longer than the wait by a hung start is passed by.
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.tryLock(answerTimeoutMs);

  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(answerTimeoutMs)) {
    probe.write(activateRequest);
    probe.waitForBytesWritten(answerTimeoutMs);
    probe.disconnectFromServer();
    return false;
  }
  // Nobody answers: the file, if there is one, was left by a program that crashed.
  QLocalServer::removeServer(path);
  server_ = std::make_unique<QLocalServer>();
  if (!server_->listen(path)) {
    server_.reset();
    return true;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, &context_,
                   [this] { acceptRequests(); });
  return true;
}

void QtSingleInstance::acceptRequests() {
  while (QLocalSocket* client = server_->nextPendingConnection()) {
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    auto readRequest = [this, client] {
      if (!client->canReadLine()) return;
      if (client->readLine() == activateRequest) activateLater();
      client->disconnectFromServer();
    };
    QObject::connect(client, &QLocalSocket::readyRead, client, readRequest);
    readRequest();  // the request may have come with the connection
  }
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
