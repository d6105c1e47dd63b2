#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace zalvek {

// One running program per user where there is no session bus: the first start listens on a
// Unix stream socket, a later one connects and writes its request. A plain socket watched by the
// event loop does what Qt's local sockets did without loading Qt Network (and with it Kerberos
// and libproxy) at every start.
class QtSocketInstance {
 public:
  // `patience` bounds what a start waits for: another start holding the lock, or a running
  // program too busy to take the connection.
  QtSocketInstance(QString path, std::chrono::milliseconds patience);
  ~QtSocketInstance();
  QtSocketInstance(const QtSocketInstance&) = delete;
  QtSocketInstance& operator=(const QtSocketInstance&) = delete;

  // True when this process listens from now on, or when the path cannot take a socket (too
  // long for the address, or nowhere to bind): without a place to meet, the program runs. False
  // when a running program took the request.
  bool claim();

  // Runs once per request, from the event loop.
  void setOnRequest(std::function<void()> handler) { onRequest_ = std::move(handler); }

  // The socket address holds this many bytes of path, its terminating zero included.
  static bool fitsAddress(const QByteArray& path);

 private:
  struct Client;

  bool askRunning(const QByteArray& path) const;
  bool listen(const QByteArray& path);
  void acceptClients();
  void readClient(Client& client);
  void dropClient(const Client& client);

  QString path_;
  std::chrono::milliseconds patience_;
  std::function<void()> onRequest_;
  int listener_ = -1;
  QByteArray boundPath_;
  // The file bound, told apart from one a later start may have put at the same path.
  dev_t boundDevice_ = 0;
  ino_t boundInode_ = 0;
  // Owns the notifiers, which go with it.
  QObject context_;
  QSocketNotifier* listenerNotifier_ = nullptr;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace zalvek
