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

// One running program per user: the first start listens on a Unix stream socket in the user's
// runtime directory, a later one connects, writes its request and ends. It needs nothing of the
// session but that directory, so it works alike on X11 and Wayland, with or without a session
// bus. A lock file keeps two starts at the same moment apart; a socket file that nobody answers
// on (its program crashed) is replaced. A plain socket watched by the event loop keeps Qt Network
// (and with it Kerberos and libproxy) out of every start.
class QtSingleInstance {
 public:
  // What a start waits for at most: another start holding the lock, or a running program too
  // busy to take the connection. Longer than a scan pass over drives that do not answer, short
  // enough that a hung program does not hold the user's click long.
  static constexpr std::chrono::milliseconds defaultPatience{5000};

  // The socket for the program `id` (its reverse domain name) in the user's runtime directory
  // ($XDG_RUNTIME_DIR, or a private one Qt makes where the session has none); empty when there
  // is no such directory.
  static QString socketPath(const QString& id);

  explicit QtSingleInstance(QString path, std::chrono::milliseconds patience = defaultPatience);
  ~QtSingleInstance();
  QtSingleInstance(const QtSingleInstance&) = delete;
  QtSingleInstance& operator=(const QtSingleInstance&) = delete;

  // True when this process is the user's program from now on, and also when there is no place
  // to meet another start (no path, or one too long for a socket address). False when a running
  // program took the request to show itself. Needs a QCoreApplication.
  bool claim();

  // What a later start's request runs, from the event loop, never inside the socket's signal.
  // Requests that come before this is set, or before the loop runs, wait in the loop's queue.
  void setOnActivate(std::function<void()> handler) { onActivate_ = std::move(handler); }

  // Removes the socket's file, if it is still the one this program bound: a later start may have
  // put its own at the same path. The clean end of the process calls it, since that end does not
  // come back to destroy this object; the destructor calls it too.
  void removeSocketFile();

 private:
  struct Client;

  bool askRunning(const QByteArray& path) const;
  bool listen(const QByteArray& path);
  void acceptClients();
  void readClient(Client& client);
  void dropClient(const Client& client);

  QString path_;
  std::chrono::milliseconds patience_;
  std::function<void()> onActivate_;
  int listener_ = -1;
  QByteArray boundPath_;
  dev_t boundDevice_ = 0;
  ino_t boundInode_ = 0;
  // Owns the notifiers, which go with it, and runs the queued requests.
  QObject context_;
  QSocketNotifier* listenerNotifier_ = nullptr;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace zalvek
