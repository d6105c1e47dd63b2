// One program per user: its Unix socket in a scratch directory, and the file gone after every
// clean end of the program.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QTimer>

#include "platform/qt/QtSingleInstance.h"
#include "tests/qt/EndWays.h"

namespace zalvek::test {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 2000ms;

bool isSocket(const QString& path) {
  struct stat info = {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A socket file bound at `path`, listening (never accepting) while the descriptor is kept; the
// file of a program that crashed once it is closed.
int boundSocket(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::listen(fd, 4), 0);
  return fd;
}

void pumpFor(std::chrono::milliseconds duration) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < duration.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

class QtSingleInstanceTest : public testing::Test {
 protected:
  std::unique_ptr<QtSingleInstance> start(int* requests = nullptr) {
    auto instance = std::make_unique<QtSingleInstance>(path, patience);
    if (requests != nullptr) instance->setOnActivate([requests] { ++*requests; });
    return instance;
  }

  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("org.zalvek.Test.socket"));
};

TEST_F(QtSingleInstanceTest, LaterStartsAreTakenByTheFirstOncePerRequest) {
  int requests = 0;
  auto first = start(&requests);
  ASSERT_TRUE(first->claim());
  EXPECT_TRUE(isSocket(path));

  EXPECT_FALSE(start()->claim());
  EXPECT_FALSE(start()->claim());
  pumpFor(200ms);
  EXPECT_EQ(requests, 2);

  // Its file goes with it, and the next start listens.
  first.reset();
  EXPECT_FALSE(QFileInfo::exists(path));
  auto next = start(&requests);
  EXPECT_TRUE(next->claim());
  EXPECT_FALSE(start()->claim());
}

TEST_F(QtSingleInstanceTest, TheFileRemovedIsOnlyTheOneThisProgramBound) {
  auto first = start();
  ASSERT_TRUE(first->claim());
  first->removeSocketFile();
  EXPECT_FALSE(QFileInfo::exists(path));

  // Gone, the file sends later starts nowhere: the next one listens at the path, and neither the
  // first's removal nor its end takes that one's file.
  auto next = start();
  ASSERT_TRUE(next->claim());
  first->removeSocketFile();
  first.reset();
  EXPECT_TRUE(isSocket(path));
  EXPECT_FALSE(start()->claim());
}

TEST_F(QtSingleInstanceTest, WhatACrashedProgramLeftIsReplaced) {
  struct Case {
    const char* left;
    std::function<void(const QString&)> leave;
  };
  const Case cases[] = {
      {"a socket file nobody listens on", [](const QString& p) { ::close(boundSocket(p)); }},
      {"a plain file",
       [](const QString& p) {
         QFile file(p);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    c.leave(path);
    int requests = 0;
    auto first = start(&requests);
    EXPECT_TRUE(first->claim());
    EXPECT_TRUE(isSocket(path));
    EXPECT_FALSE(start()->claim());
    pumpFor(200ms);
    EXPECT_EQ(requests, 1);
  }
}

TEST_F(QtSingleInstanceTest, AProgramThatDoesNotAnswerHoldsNoLaterStartLong) {
  // Hung: it listens but never accepts nor reads. The request waits in its socket.
  const int hung = boundSocket(path);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(start()->claim());
  EXPECT_LT(clock.elapsed(), patience.count());
  ::close(hung);
  ::unlink(QFile::encodeName(path).constData());

  // A start hung while it holds the lock is passed by after the patience.
  QLockFile held(path + QStringLiteral(".lock"));
  ASSERT_TRUE(held.lock());
  auto instance = std::make_unique<QtSingleInstance>(path, 300ms);
  clock.restart();
  EXPECT_TRUE(instance->claim());
  EXPECT_LT(clock.elapsed(), 300 + 1000);
  EXPECT_TRUE(isSocket(path));
}

TEST_F(QtSingleInstanceTest, OnlyTheWholeRequestActivates) {
  int requests = 0;
  auto first = start(&requests);
  ASSERT_TRUE(first->claim());
  struct Case {
    const char* what;
    std::vector<QByteArray> writes;
    int activations;
  };
  const Case cases[] = {
      {"in two writes", {"acti", "vate\n"}, 1},
      {"nothing, then closed", {}, 0},
      {"no end of line, then closed", {"activate"}, 0},
      {"another line", {"quit\n"}, 0},
      {"a long line without end", {QByteArray(4096, 'a')}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    requests = 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const QByteArray& part : c.writes) {
      ASSERT_EQ(::send(fd, part.constData(), static_cast<size_t>(part.size()), MSG_NOSIGNAL),
                part.size());
      pumpFor(50ms);
    }
    ::close(fd);
    pumpFor(100ms);
    EXPECT_EQ(requests, c.activations);
  }
  // Still serving after all of them.
  EXPECT_FALSE(start()->claim());
  pumpFor(100ms);
  EXPECT_EQ(requests, 1);
}

TEST_F(QtSingleInstanceTest, APathTooLongForTheAddressRunsWithoutTheCheck) {
  // sun_path holds 108 bytes with the terminating zero: 107 of path fit, 108 do not.
  const QString base = dir.path() + QLatin1Char('/');
  struct Case {
    qsizetype length;
    bool listens;
  };
  for (const Case c : {Case{107, true}, Case{108, false}, Case{200, false}}) {
    SCOPED_TRACE(c.length);
    const QString longPath = base + QString(c.length - base.size(), QLatin1Char('s'));
    ASSERT_EQ(QFile::encodeName(longPath).size(), c.length);
    QtSingleInstance first(longPath, patience);
    EXPECT_TRUE(first.claim());
    EXPECT_EQ(isSocket(longPath), c.listens);
    // Never one cut short: nothing appears at the first 107 bytes of the path.
    if (!c.listens) {
      EXPECT_FALSE(QFileInfo::exists(longPath.left(107)));
    }
    QtSingleInstance later(longPath, patience);
    EXPECT_EQ(later.claim(), !c.listens);
  }
}

TEST_F(QtSingleInstanceTest, NoRuntimeDirectoryRunsWithoutTheCheck) {
  QtSingleInstance first{QString()};
  EXPECT_TRUE(first.claim());
  QtSingleInstance later{QString()};
  EXPECT_TRUE(later.claim());
}

// The program's own window on the Qt backend, holding the socket as the program does. Each end
// runs in a child process that runs the test binary anew: the parent's directory reaches it
// through the environment.
class QtSingleInstanceEnd : public QtFixture {
 protected:
  QtSingleInstanceEnd() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!qEnvironmentVariableIsSet(parentDir)) qputenv(parentDir, QFile::encodeName(dir.path()));
    path = qEnvironmentVariable(parentDir) + QStringLiteral("/org.zalvek.Test.socket");
  }
  ~QtSingleInstanceEnd() override { qunsetenv(parentDir); }

  static constexpr char parentDir[] = "ZALVEK_TEST_SOCKET_DIR";
  QTemporaryDir dir;
  QString path;
};

TEST_F(QtSingleInstanceEnd, EveryCleanEndTakesTheSocketFileAway) {
  for (const EndWay& way : endWays) {
    SCOPED_TRACE(way.name);
    EXPECT_EXIT(
        {
          QtSingleInstance instance(path);
          if (!instance.claim() || !isSocket(path)) std::_Exit(5);
          backend.setAtExit([&instance] { instance.removeSocketFile(); });
          auto* form = new TForm1(app);
          QTimer::singleShot(0, [&] { way.end(*form); });
          QTimer::singleShot(10000, [] { std::_Exit(3); });  // the test's own way out
          app.run();
          std::_Exit(4);  // the loop ended without the shutdown
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFileInfo::exists(path));
    ::unlink(QFile::encodeName(path).constData());
  }
}

}  // namespace
}  // namespace zalvek::test
