#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QDBusConnection;

namespace zalvek {

class QtSocketInstance;

// One running program per user session. The first start takes the program's name on the
// session bus (with the standard org.freedesktop.Application interface on the matching object
// path); where there is no bus, it listens on a local socket in the user's runtime directory.
// A later start finds the name taken (or the socket answering), asks the running program to
// show itself, and ends. Nothing is left behind by a program that crashed: the bus frees the
// name with its connection, and a socket file that nobody answers on is removed.
class QtSingleInstance {
 public:
  // `id` is the program's reverse domain name: the bus name and the socket's file name.
  explicit QtSingleInstance(QString id);
  ~QtSingleInstance();
  QtSingleInstance(const QtSingleInstance&) = delete;
  QtSingleInstance& operator=(const QtSingleInstance&) = delete;

  // True when this process is the session's program from now on (also when there is no means
  // to find another). False when another one runs: it has been asked to show itself.
  // Needs a QCoreApplication.
  bool claim();

  // What a later start's request runs, from the event loop. Requests that came before this is
  // set, or before the loop runs, wait in the loop's queue.
  void setOnActivate(std::function<void()> handler) { onActivate_ = std::move(handler); }

 private:
  class BusObject;

  bool claimBusName(QDBusConnection& bus);
  bool claimSocket();
  void activateLater();

  QString id_;
  std::function<void()> onActivate_;
  // The requests run in its thread and are dropped with it.
  QObject context_;
  std::unique_ptr<BusObject> busObject_;
  std::unique_ptr<QtSocketInstance> socket_;
};

}  // namespace zalvek
