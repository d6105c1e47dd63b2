#include "platform/qt/QtSessionEnd.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace zalvek {
namespace {

constexpr std::array<int, 3> endSignals = {SIGTERM, SIGINT, SIGHUP};

// A signal handler gets no context, so the write end lives here; only one QtSessionEnd exists
// at a time (one per program).
volatile sig_atomic_t writeEnd = -1;

extern "C" void onEndSignal(int signal) {
  const int saved = errno;
  const char number = static_cast<char>(signal);
  if (writeEnd >= 0) {
    // Nothing to do when the pipe is full: a wake-up is already waiting in it.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
  }
  errno = saved;
}

}  // namespace

QtSessionEnd::QtSessionEnd(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) == 0) {
    writeEnd = sockets_[0];
    notifier_ = new QSocketNotifier(sockets_[1], QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { signalled(); });
    struct sigaction action {};
    action.sa_handler = &onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : endSignals) ::sigaction(s, &action, nullptr);
  }
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QtSessionEnd::~QtSessionEnd() {
  if (notifier_ != nullptr) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : endSignals) ::sigaction(s, &action, nullptr);
    writeEnd = -1;
    delete notifier_;  // before its socket closes
    ::close(sockets_[0]);
    ::close(sockets_[1]);
  }
}

bool QtSessionEnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
    onEnd_();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void QtSessionEnd::signalled() {
  char numbers[16];
  while (::read(sockets_[1], numbers, sizeof numbers) > 0) {
  }
  onEnd_();
}

}  // namespace zalvek
