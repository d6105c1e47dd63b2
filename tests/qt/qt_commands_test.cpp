// The window's menu, its commands and the ways the program ends, on the Qt backend. The ends run
// in a child process each (death tests): the program ends its process.

#include <signal.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <cstdio>

#include "platform/qt/QtControlPeer.h"
#include "tests/qt/EndWays.h"
#include "tests/qt/QtFixture.h"
#include "toolkit/Label.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Timer.h"
#include "toolkit/TrackBar.h"
#include "window/Form1.h"

namespace zalvek::test {
namespace {

using namespace std::chrono_literals;

// Tells on stderr that the shutdown destroyed it, so the parent process can see the order.
class Witness : public Component {
 public:
  using Component::Component;
  ~Witness() override { std::fputs("[destroyed]", stderr); }
};

// The program's own window on the Qt backend, with no drives behind the letters.
class QtCommands : public QtFixture {
 protected:
  QtCommands() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    form = new TForm1(app);
  }

  void start() {
    form->show();
    settle();
  }

  // Runs `during` once the loop runs, then the program's loop until it ends.
  void runWith(std::function<void()> during) {
    start();
    QTimer::singleShot(0, std::move(during));
    QTimer::singleShot(10000, [] { std::_Exit(3); });  // the test's own way out
    app.run();
    std::_Exit(4);  // the loop ended without the shutdown
  }

  // The menu open at the moment, once it is.
  static QMenu* openMenu() {
    QMenu* menu = nullptr;
    pumpUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); });
    return menu;
  }

  TForm1* form;
};

TEST_F(QtCommands, RightClickOnAControlOpensTheWindowsMenuAtThePointer) {
  start();
  QWidget* label = widgetOf<QWidget>(*form->rows.rateLabel(3));
  ASSERT_NE(label, nullptr);
  const QPoint at = label->mapToGlobal(QPoint(3, 4));
  struct Seen {
    QPoint pos;
    QStringList texts;
    std::vector<bool> checkable, checked, bold;
    QString defaultText;
  } seen;
  QTimer::singleShot(0, [&] {
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    seen.pos = menu->pos();
    for (QAction* a : menu->actions()) {
      seen.texts << a->text();
      seen.checkable.push_back(a->isCheckable());
      seen.checked.push_back(a->isChecked());
      seen.bold.push_back(a->font().bold());
    }
    if (menu->defaultAction() != nullptr) seen.defaultText = menu->defaultAction()->text();
    menu->close();
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 4), at);
  QCoreApplication::sendEvent(label, &click);

  EXPECT_EQ(seen.pos, at);
  EXPECT_EQ(seen.texts,
            (QStringList{"Restaurer", "Réduire", "Activer", "", "&Quitter", "A propos de..."}));
  EXPECT_EQ(seen.checked, (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(seen.checkable, seen.checked);
  EXPECT_EQ(seen.bold, seen.checked);  // "Activer" alone is the default item, in bold
  EXPECT_EQ(seen.defaultText, QStringLiteral("Activer"));
  // Closed without a choice: nothing happened.
  EXPECT_TRUE(form->visible());
  EXPECT_TRUE(form->Timer1->enabled());
}

TEST_F(QtCommands, AccessKeyChoosesQuitterAndTheProgramEndsWithZero) {
  EXPECT_EXIT(runWith([this] {
                QTimer::singleShot(0, [] {
                  QMenu* menu = openMenu();
                  QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
                  QCoreApplication::sendEvent(menu, &q);
                });
                form->contextMenuByPeer({50, 60});
              }),
              testing::ExitedWithCode(0), "");
}

TEST_F(QtCommands, MenuPauseAndResumeFollowTheCheckMark) {
  start();
  for (bool active : {false, true}) {
    QTimer::singleShot(0, [] {
      QMenu* menu = openMenu();
      ASSERT_NE(menu, nullptr);
      // A click on "Activer".
      const QPoint at = menu->actionGeometry(menu->actions()[2]).center();
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(menu->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &e);
      }
    });
    form->contextMenuByPeer({50, 60});
    EXPECT_EQ(form->Timer1->enabled(), active);
    EXPECT_EQ(form->Activer1->checked(), active);
  }
}

TEST_F(QtCommands, EveryWayToEndRunsTheShutdownAndExitsWithZero) {
  for (const EndWay& way : endWays) {
    SCOPED_TRACE(way.name);
    EXPECT_EXIT(
        {
          new Witness(form, "Witness");
          runWith([&] { way.end(*form); });
        },
        testing::ExitedWithCode(0), "\\[destroyed\\]");
  }
}

TEST_F(QtCommands, SignalWaitsForTheHandlerInProgressToEnd) {
  EXPECT_EXIT(
      {
        new Witness(form, "Witness");
        form->Timer1->setOnTimer([](Component*) {
          ::raise(SIGTERM);
          std::fputs("[pass ends]", stderr);
        });
        runWith([] {});
      },
      testing::ExitedWithCode(0), "\\[pass ends\\]\\[destroyed\\]");
}

TEST_F(QtCommands, EndOfSessionWhileABoxOrTheMenuIsOpenEndsCleanly) {
  EXPECT_EXIT(runWith([this] {
                QTimer::singleShot(50, [] { ::raise(SIGTERM); });
                form->Aproposde1Click(nullptr);
              }),
              testing::ExitedWithCode(0), "");
  EXPECT_EXIT(runWith([this] {
                QTimer::singleShot(50, [] { ::raise(SIGTERM); });
                form->contextMenuByPeer({50, 60});
              }),
              testing::ExitedWithCode(0), "");
}

TEST_F(QtCommands, AboutBoxIsModalAndPassesGoOnWhileItIsOpen) {
  start();
  int passes = 0;
  form->Timer1->setOnTimer([&](Component*) { ++passes; });
  form->Timer1->setInterval(20);
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(300, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    EXPECT_EQ(box->buttons().size(), 1);
    box->buttons()[0]->click();
  });
  form->Aproposde1Click(nullptr);
  EXPECT_EQ(title, QStringLiteral("ZALVEK"));
  EXPECT_EQ(text, QString::fromStdString(TForm1::aboutText()));
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_GE(passes, 5);
}

// Every change the user makes to the track bar, by mouse or keyboard, reaches the threshold
// and its number.
TEST_F(QtCommands, EveryUserChangeOfTheTrackBarReachesTheThresholdAndItsNumber) {
  start();
  auto* slider = widgetOf<QSlider>(*form->TrackBar1);
  ASSERT_NE(slider, nullptr);
  const auto expectAt = [&](int v) {
    EXPECT_EQ(slider->value(), v);
    EXPECT_EQ(form->Threshold, v);
    EXPECT_EQ(form->Label84->text(), std::to_string(v));
  };
  const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(slider->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &e);
  };
  const int y = slider->height() / 2;
  // A click on the channel right of the handle: one page step.
  const QPoint channel(slider->width() - 3, y);
  mouse(QEvent::MouseButtonPress, channel, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, channel, Qt::NoButton);
  expectAt(7);
  for (auto [key, v] : {std::pair{Qt::Key_Right, 17},
                        {Qt::Key_PageUp, 19},
                        {Qt::Key_Left, 9},
                        {Qt::Key_PageDown, 7},
                        {Qt::Key_End, 100},
                        {Qt::Key_Home, 0}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &press);
    expectAt(v);
  }
  // A drag of the handle: every step on the way.
  // At 0 the handle is at the left end.
  mouse(QEvent::MouseButtonPress, QPoint(3, y), Qt::LeftButton);
  int last = -1;
  for (int x = 3; x < slider->width() / 2; x += 10) {
    mouse(QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
    if (slider->value() != last) expectAt(last = slider->value());
  }
  mouse(QEvent::MouseButtonRelease, QPoint(slider->width() / 2, y), Qt::NoButton);
  EXPECT_GT(form->Threshold, 20);
  expectAt(slider->value());
}

}  // namespace
}  // namespace zalvek::test
