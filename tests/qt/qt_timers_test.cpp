#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <thread>
#include <vector>

#include "tests/qt/QtFixture.h"
#include "toolkit/Fault.h"
#include "toolkit/Timer.h"

namespace zalvek::test {
namespace {

using namespace std::chrono_literals;

class QtTimers : public QtFixture {
 protected:
  Timer& makeTimer(unsigned intervalMs) {
    auto* t = new Timer(&app, "Timer1");
    t->setInterval(intervalMs);
    t->setOnTimer([this](Component*) {
      ++ticks;
      log.push_back("tick");
    });
    return *t;
  }

  int ticks = 0;
  std::vector<std::string> log;
};

// Records the events it receives in the shared log; the first one brings two more, as a user's
// click brings a press and a release.
class Recorder : public QObject {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    log_.push_back("event");
    if (log_.size() == 1) {
      for (int i = 0; i < 2; ++i) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    return true;
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(QtTimers, TickWaitsUntilTheOtherWaitingEventsAreHandled) {
  Recorder recorder(log);
  makeTimer(1);
  std::this_thread::sleep_for(20ms);  // the tick falls due while the loop is busy
  QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User));
  ASSERT_TRUE(pumpUntil([&] { return ticks > 0; }));
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
            (std::vector<std::string>{"event", "event", "event", "tick"}));
}

TEST_F(QtTimers, TicksMissedWhileTheLoopWasBusyComeOnceNotPiledUp) {
  makeTimer(100);
  std::this_thread::sleep_for(550ms);  // five intervals go by without the loop
  pumpFor(30ms);
  EXPECT_EQ(ticks, 1);
}

TEST_F(QtTimers, ANewIntervalCountsFromTheMomentItIsSet) {
  Timer& t = makeTimer(300);
  pumpFor(200ms);
  ASSERT_EQ(ticks, 0);
  QElapsedTimer sinceRearm;
  sinceRearm.start();
  t.setInterval(400);  // the old schedule would tick 100 ms from now
  pumpFor(350ms);
  EXPECT_EQ(ticks, 0);
  ASSERT_TRUE(pumpUntil([&] { return ticks > 0; }));
  EXPECT_GE(sinceRearm.elapsed(), 395);
}

TEST_F(QtTimers, SwitchedOffNoTicksSwitchedOnArmedFromThen) {
  Timer& t = makeTimer(50);
  t.setEnabled(false);
  pumpFor(200ms);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(t.armed());
  t.setEnabled(true);
  EXPECT_TRUE(t.armed());
  EXPECT_TRUE(pumpUntil([&] { return ticks >= 2; }));
}

TEST_F(QtTimers, AFaultInATickOpensTheErrorBoxAndTicksGoOnInsideIt) {
  auto* t = new Timer(&app, "Timer1");
  t->setInterval(50);
  bool thrown = false;
  int ticksWhileOpen = 0;
  t->setOnTimer([&](Component*) {
    if (!thrown) {
      thrown = true;
      throw Fault("Division flottante par zéro");
    }
    ++ticksWhileOpen;
  });

  QString text, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  int ticksSeenOpen = -1;
  QElapsedTimer open;
  // Answers the box from inside its own loop once three ticks came, or after five seconds.
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || (ticksWhileOpen < 3 && !open.hasExpired(5000))) {
      if (box == nullptr) open.start();
      QTimer::singleShot(20, answer);
      return;
    }
    text = box->text();
    caption = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    ticksSeenOpen = ticksWhileOpen;
    box->button(QMessageBox::Ok)->click();
  };
  QTimer::singleShot(20, answer);

  ASSERT_TRUE(pumpUntil([&] { return ticksSeenOpen >= 0; }));
  EXPECT_EQ(text, QString::fromUtf8("Division flottante par zéro."));
  EXPECT_EQ(caption, QStringLiteral("ZALVEK"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_GE(ticksSeenOpen, 3);
  // The box is closed and the program goes on.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  const int after = ticksWhileOpen;
  EXPECT_TRUE(pumpUntil([&] { return ticksWhileOpen > after; }));
}

}  // namespace
}  // namespace zalvek::test
