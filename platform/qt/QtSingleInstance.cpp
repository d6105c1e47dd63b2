#include "platform/qt/QtSingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QtGlobal>
#include <cerrno>
#include <cstring>

namespace zalvek {

namespace {

// What a later start writes, and the most a running program reads before it gives up on a
// client that sends something else.
constexpr char activateRequest[] = "activate\n";
constexpr qsizetype requestLimit = 64;

// The socket address holds this many bytes of path, its terminating zero included.
bool fitsAddress(const QByteArray& path) {
  return !path.isEmpty() && static_cast<size_t>(path.size()) < sizeof(sockaddr_un::sun_path);
}

sockaddr_un addressOf(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  return address;
}

}  // namespace

struct QtSingleInstance::Client {
  int fd;
  QSocketNotifier* notifier;
  QByteArray received;
};

QString QtSingleInstance::socketPath(const QString& id) {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + id + QStringLiteral(".socket");
}

QtSingleInstance::QtSingleInstance(QString path, std::chrono::milliseconds patience)
    : path_(std::move(path)), patience_(patience) {}

QtSingleInstance::~QtSingleInstance() {
  // Notifiers go before their descriptors, so that the loop never watches a closed one.
  for (const auto& client : clients_) {
    delete client->notifier;
    ::close(client->fd);
  }
  if (listener_ < 0) return;
  delete listenerNotifier_;
  ::close(listener_);
  removeSocketFile();
}

void QtSingleInstance::removeSocketFile() {
  if (boundPath_.isEmpty()) return;
  struct stat now = {};
  if (::stat(boundPath_.constData(), &now) == 0 && now.st_dev == boundDevice_ &&
      now.st_ino == boundInode_) {
    ::unlink(boundPath_.constData());
  }
  boundPath_.clear();
}

bool QtSingleInstance::claim() {
  if (path_.isEmpty()) return true;  // nowhere to meet another start: run
  const QByteArray path = QFile::encodeName(path_);
  if (!fitsAddress(path)) {
    // A cut path would meet other programs' sockets, or none: better no check at all.
    qWarning("zalvek: %s is too long for a socket; running without the one-program check",
             path.constData());
    return true;
  }
  // Two starts at once look and listen one after the other. Qt's lock file goes stale with the
  // process that held it; one held longer than the wait by a hung start is passed by.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.tryLock(static_cast<int>(patience_.count()));

  if (askRunning(path)) return false;
  // Nobody took the request: the file, if there is one, was left by a program that crashed.
  ::unlink(path.constData());
  listen(path);
  return true;
}

bool QtSingleInstance::askRunning(const QByteArray& path) const {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A running program's queue of connections may be full while it hangs: connecting and
  // writing wait at most the patience.
  const auto ms = patience_.count();
  const timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const sockaddr_un address = addressOf(path);
  bool taken = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    // Into the socket's buffer: a program that does not read yet still gets it later.
    const auto length = sizeof activateRequest - 1;
    taken = ::send(fd, activateRequest, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
  }
  ::close(fd);
  return taken;
}

bool QtSingleInstance::listen(const QByteArray& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const sockaddr_un address = addressOf(path);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    return false;
  }
  struct stat bound = {};
  if (::stat(path.constData(), &bound) == 0) {
    boundDevice_ = bound.st_dev;
    boundInode_ = bound.st_ino;
  }
  listener_ = fd;
  boundPath_ = path;
  listenerNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, &context_);
  QObject::connect(listenerNotifier_, &QSocketNotifier::activated, &context_,
                   [this] { acceptClients(); });
  return true;
}

void QtSingleInstance::acceptClients() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none left (or none to be had now: the loop tells again)
    }
    auto client = std::make_unique<Client>(
        Client{fd, new QSocketNotifier(fd, QSocketNotifier::Read, &context_), {}});
    Client* raw = client.get();
    QObject::connect(raw->notifier, &QSocketNotifier::activated, &context_,
                     [this, raw] { readClient(*raw); });
    clients_.push_back(std::move(client));
  }
}

void QtSingleInstance::readClient(Client& client) {
  char buffer[requestLimit];
  const ssize_t got = ::read(client.fd, buffer, sizeof buffer);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got > 0) client.received.append(buffer, got);
  const qsizetype end = client.received.indexOf('\n');
  if (end < 0 && got > 0 && client.received.size() <= requestLimit) {
    return;  // the rest of the line is still to come
  }
  const bool activate = end >= 0 && client.received.first(end + 1) == activateRequest;
  dropClient(client);
  if (!activate) return;
  // From the loop: the request may show a window, or an error box with a loop of its own.
  QMetaObject::invokeMethod(
      &context_,
      [this] {
        if (onActivate_) onActivate_();
      },
      Qt::QueuedConnection);
}

void QtSingleInstance::dropClient(const Client& client) {
  // Inside its own notifier's signal: the notifier is disabled now and deleted by the loop.
  client.notifier->setEnabled(false);
  client.notifier->deleteLater();
  ::close(client.fd);
  std::erase_if(clients_, [&client](const auto& c) { return c.get() == &client; });
}

}  // namespace zalvek
