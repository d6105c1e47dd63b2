#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zalvek {

// The end of the session as the program's event loop sees it: SIGTERM, SIGINT and SIGHUP (a
// logout, `kill`, Ctrl-C, a closed terminal) and the session manager's request to quit reach the
// loop as one call of `onEnd`, between two handlers, never inside one. A signal handler may do
// almost nothing safely, so it only writes the signal's number into a socket pair; a notifier on
// the other end runs `onEnd` from the loop (the way Qt's documentation advises).
class QtSessionEnd : public QObject {
 public:
  explicit QtSessionEnd(std::function<void()> onEnd);
  ~QtSessionEnd() override;
  QtSessionEnd(const QtSessionEnd&) = delete;
  QtSessionEnd& operator=(const QtSessionEnd&) = delete;

 protected:
  // The session manager's "die" reaches the application as a Quit event.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void signalled();

  std::function<void()> onEnd_;
  int sockets_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zalvek
