// What a pass costs the screen in the real window: only what changed is painted again.
#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include "platform/qt/QtControlPeer.h"
#include "platform/qt/QtLabelWidget.h"

#include "tests/qt/QtFixture.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressBar.h"
#include "window/Form1.h"

namespace zalvek::test {
namespace {

// C: alone, a local disk of 102 GB whose free space is set by the test.
class OneDisk : public DriveQueries {
 public:
  std::uint32_t freeClusters = 6'600'000;

  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view root) override {
    if (root != "C:\\") return std::nullopt;
    return ClusterCounts{8, 512, freeClusters, 25'000'000};
  }
  DriveKind getDriveType(std::string_view root) override {
    return root == "C:\\" ? DriveKind::Fixed : DriveKind::NoRootDir;
  }
  std::string getVolumeLabel(std::string_view) override { return "DATA"; }
};

// Counts the paint events each widget gets, and gathers what each paints.
struct PaintCounter : QObject {
  PaintCounter() { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* to, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints[to];
      painted[to] += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
  std::map<QObject*, int> paints;
  std::map<QObject*, QRegion> painted;
};

class WindowRepaint : public testing::Test {
 protected:
  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QWidget* widgetNamed(const std::string& name) {
    auto* control = dynamic_cast<Control*>(form->findComponent(name));
    return control == nullptr ? nullptr : QtControlPeer::of(control)->widget();
  }

  OneDisk drives;
  QtBackend backend{drives, [] { return std::string(","); }};
  Application app{backend};
  TForm1* form = nullptr;
};

// A pass where only C:'s free space moved: its comment is painted again, and the page under it
// only in that comment's line (the page grows or shrinks with the comment's width; its other
// rows stay as they are).
struct FreeSpaceMove {
  const char* name;
  std::uint32_t freeClustersBefore;
  std::uint32_t freeClustersAfter;
  bool widthChanges;
};

class WindowRepaintAfterMove : public WindowRepaint,
                               public testing::WithParamInterface<FreeSpaceMove> {};

TEST_P(WindowRepaintAfterMove, OnlyThatCommentIsPainted) {
  drives.freeClusters = GetParam().freeClustersBefore;
  form = new TForm1(app);
  form->show();
  settle();
  QWidget* comment = widgetNamed("Label55");
  ASSERT_NE(comment, nullptr);

  PaintCounter same;
  form->Timer1Timer(form);
  settle();
  EXPECT_TRUE(same.paints.empty()) << same.paints.size() << " widgets painted";

  const QRect before = comment->geometry();
  drives.freeClusters = GetParam().freeClustersAfter;
  PaintCounter moved;
  form->Timer1Timer(form);
  settle();
  const int widened = std::abs(comment->width() - before.width());
  ASSERT_EQ(widened != 0, GetParam().widthChanges);
  EXPECT_GE(moved.paints[comment], 1);
  // Under the comment, the page paints its line; a page that changed width paints, or leaves to
  // the view behind it, the strip it gained or lost. No other control is painted.
  const QWidget* page = comment->parentWidget();
  qint64 around = 0;
  for (const auto& [object, region] : moved.painted) {
    if (object == comment) continue;
    const auto* widget = qobject_cast<QWidget*>(object);
    if (widget->parentWidget() == page) {
      ADD_FAILURE() << widget->metaObject()->className() << " at " << widget->x() << ","
                    << widget->y() << " painted " << moved.paints[object] << " times";
    }
    for (const QRect& r : region) around += qint64{r.width()} * r.height();
  }
  EXPECT_LE(around, qint64{page->width()} * before.height() + qint64{widened} * page->height());
}

INSTANTIATE_TEST_SUITE_P(Passes, WindowRepaintAfterMove,
                         testing::Values(
                             // 12 KiB written: the comment's figures move, the rate stays 26 %
                             FreeSpaceMove{"FiguresOnly", 6'600'000, 6'600'000 - 3, false},
                             // 25,1412 Go to 25,13 Go: the comment narrows, and the page with it
                             FreeSpaceMove{"NarrowerComment", 6'600'000, 6'597'040, true},
                             // and back: it widens
                             FreeSpaceMove{"WiderComment", 6'597'040, 6'600'000, true}),
                         [](const testing::TestParamInfo<FreeSpaceMove>& move) {
                           return move.param.name;
                         });

// The labels are measured in their font once the window is on its way to the screen, not before
// (reading the font database is the dearest step of the start); the first picture of the window
// must still show every label at the width of its text.
TEST_F(WindowRepaint, TheFirstPaintShowsEveryLabelAtItsTextsWidth) {
  form = new TForm1(app);
  struct FirstPaint : QObject {
    explicit FirstPaint(TForm1& f) : form(f) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::Paint || painted) return false;
      painted = true;
      for (Component* c : form.components()) {
        auto* label = dynamic_cast<Label*>(c);
        if (label == nullptr || !label->autoSize()) continue;
        auto* widget = dynamic_cast<QtLabelWidget*>(QtControlPeer::of(label)->widget());
        if (widget->width() != widget->textWidth() || label->width() != widget->textWidth()) {
          unmeasured.push_back(label->name() + " \"" + label->text() + "\"");
        }
      }
      return false;
    }
    TForm1& form;
    bool painted = false;
    std::vector<std::string> unmeasured;
  } first(*form);
  form->show();
  settle();
  ASSERT_TRUE(first.painted);
  EXPECT_THAT(first.unmeasured, testing::IsEmpty());
}

}  // namespace
}  // namespace zalvek::test
