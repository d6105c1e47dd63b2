// What a pass costs the screen in the real window: only what changed is painted again.
#include <QApplication>
#include <QEvent>
#include <QWidget>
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

// Counts the paint events each widget gets.
struct PaintCounter : QObject {
  PaintCounter() { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* to, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[to];
    return false;
  }
  std::map<QObject*, int> paints;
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

TEST_F(WindowRepaint, APassWhereOnlyTheFreeSpaceMovedPaintsOnlyThatComment) {
  form = new TForm1(app);
  form->show();
  settle();
  QWidget* comment = widgetNamed("Label55");
  ASSERT_NE(comment, nullptr);

  PaintCounter same;
  form->Timer1Timer(form);
  settle();
  EXPECT_TRUE(same.paints.empty()) << same.paints.size() << " widgets painted";

  drives.freeClusters -= 3;  // 12 KiB written: the comment's figures move, the rate stays 26 %
  PaintCounter moved;
  form->Timer1Timer(form);
  settle();
  EXPECT_GE(moved.paints[comment], 1);
  // The page under the comment paints its background there; nothing else is painted.
  for (const auto& [object, count] : moved.paints) {
    if (object == comment || object == comment->parent()) continue;
    const auto* widget = qobject_cast<QWidget*>(object);
    ADD_FAILURE() << widget->metaObject()->className() << " at " << widget->x() << ","
                  << widget->y() << " painted " << count << " times";
  }
}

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
