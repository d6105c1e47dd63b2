// The design's "MS Sans Serif" on Linux: the stand-in family, and the window laid out in it at
// the usual screen resolutions.
#include <gmock/gmock.h>

#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt/QtControlPeer.h"
#include "platform/qt/QtFonts.h"
#include "tests/qt/QtFixture.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressBar.h"
#include "window/Form1.h"

namespace zalvek::test {
namespace {

// MS Sans Serif's advances, from its bitmaps: the 13-pixel one (11 pixels of character height)
// that Windows shows at 96 pixels per inch and the 16-pixel one (13 pixels of character height)
// at 120. Digits are all as wide; the lower-case letters a to z add up to `letters`.
struct BitmapWidths {
  int characterHeight;
  int digit;
  int letters;
};
constexpr BitmapWidths msSansSerif96{11, 6, 135};
constexpr BitmapWidths msSansSerif120{13, 7, 171};

// Average advances per pixel of character height.
struct Widths {
  double digit;
  double letter;
};

Widths widthsOf(const QFont& font) {
  const QFontMetricsF metrics(font);
  return {metrics.horizontalAdvance(QStringLiteral("0123456789")) / 10 / font.pixelSize(),
          metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) / 26 /
              font.pixelSize()};
}

Widths widthsOf(const BitmapWidths& bitmap) {
  return {static_cast<double>(bitmap.digit) / bitmap.characterHeight,
          static_cast<double>(bitmap.letters) / 26 / bitmap.characterHeight};
}

TEST(WindowFont, StandInSetsDigitsAndLettersAboutAsWideAsMsSansSerif) {
  struct Case {
    int pixelHeight;  // the design's 12 and 13 at 120 pixels per inch, 10 at 96
    BitmapWidths reference;
  };
  for (const Case& c :
       {Case{10, msSansSerif96}, Case{12, msSansSerif120}, Case{13, msSansSerif120}}) {
    SCOPED_TRACE(c.pixelHeight);
    const Widths ours = widthsOf(toQFont(Font{"MS Sans Serif", c.pixelHeight, false, false}));
    const Widths theirs = widthsOf(c.reference);
    // Within an eighth: DejaVu Sans, the usual desktop font, is a fifth wider.
    EXPECT_NEAR(ours.digit / theirs.digit, 1.0, 0.125);
    EXPECT_NEAR(ours.letter / theirs.letter, 1.0, 0.125);
  }
}

// A screen of the given logical resolution.
class ScreenOf : public QtBackend {
 public:
  ScreenOf(DriveQueries& drives, int dpi)
      : QtBackend(drives, [] { return std::string(","); }), dpi_(dpi) {}
  int screenDpi() override { return dpi_; }

 private:
  int dpi_;
};

// A 2 TB disk's comment, as the scan writes it, with the volume's label: whether it fits the
// comment column depends on the label's length and the screen's resolution (the window keeps its
// designed width; a comment too wide makes the rows scroll sideways).
struct LongComment {
  int dpi;
  const char* label;
  bool fits;
};

class WindowAtResolution : public testing::TestWithParam<LongComment> {
 protected:
  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  NoDrives drives;
  ScreenOf backend{drives, GetParam().dpi};
  Application app{backend};
};

TEST_P(WindowAtResolution, TwoTerabyteCommentFitsItsColumnOnlyWithAShortLabel) {
  const LongComment& c = GetParam();
  auto* form = new TForm1(app);
  form->show();
  settle();  // the first pass has written its rows
  const std::string comment =
      std::string(
          "1148,1481Go (1234567890123octets) sur 1860,371Go (2000398934016octets) (Local -") +
      c.label + ")";
  Label* last = nullptr;
  for (int row = 1; row <= 26; ++row) {
    last = dynamic_cast<Label*>(form->findComponent("Label" + std::to_string(52 + row)));
    ASSERT_NE(last, nullptr);
    last->setText(comment);
  }
  settle();

  const bool fits = last->left() + last->width() <= form->clientWidth();
  EXPECT_EQ(fits, c.fits) << "comment " << last->width() << " px from " << last->left() << " in "
                          << form->clientWidth();
  auto* scroll = QtControlPeer::of(form)->widget()->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), !c.fits);
  // The horizontal bar takes room from the rows, which then scroll up and down as well.
  if (c.fits) {
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(
    LabelsAndResolutions, WindowAtResolution,
    testing::Values(LongComment{96, "", true}, LongComment{96, "DISQUE", true},
                    LongComment{96, "Données", false}, LongComment{96, "/media/sauvegarde", false},
                    LongComment{120, "", true}, LongComment{120, "Sauvegarde", true},
                    LongComment{120, "SAUVEGARDES", false},
                    LongComment{120, "/media/sauvegarde", false}),
    [](const testing::TestParamInfo<LongComment>& param) {
      return "Dpi" + std::to_string(param.param.dpi) + "Label" + std::to_string(param.index);
    });

class LayoutAtResolution : public testing::TestWithParam<int> {
 protected:
  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  NoDrives drives;
  ScreenOf backend{drives, GetParam()};
  Application app{backend};
};

// The layout puts every bar under the header "taux d'occupation", as wide as it, and the rates
// 10 pixels right of the bars. It reads the header's width at the first showing as at every
// later one (shown again, a double click on the tray icon): the width of its text in its font,
// which is also what the window shows.
TEST_P(LayoutAtResolution, BarsAreAsWideAsTheirHeaderFromTheFirstShowingOn) {
  using testing::Each;
  auto* form = new TForm1(app);
  const auto* header = dynamic_cast<Label*>(form->findComponent("Label80"));
  ASSERT_NE(header, nullptr);
  struct Rows {
    std::vector<int> barLefts, barWidths, barWidgetWidths, rateGaps, rateLefts;
  };
  const auto laidOut = [&] {
    Rows rows;
    for (int i = 1; i <= RowTable::rows; ++i) {
      const ProgressBar& bar = *form->rows.bar(i);
      rows.barLefts.push_back(bar.left());
      rows.barWidths.push_back(bar.width());
      rows.barWidgetWidths.push_back(widgetOf<QWidget>(bar)->width());
      rows.rateLefts.push_back(form->rows.rateLabel(i)->left());
      rows.rateGaps.push_back(rows.rateLefts.back() - bar.left() - bar.width());
    }
    return rows;
  };
  const auto expectUnderTheHeader = [&](const Rows& rows) {
    EXPECT_EQ(widgetOf<QWidget>(*header)->width(), header->width());
    EXPECT_THAT(rows.barLefts, Each(header->left()));
    EXPECT_THAT(rows.barWidths, Each(header->width()));
    EXPECT_THAT(rows.barWidgetWidths, Each(header->width()));
    EXPECT_THAT(rows.rateGaps, Each(10));
  };

  form->show();
  const Rows first = laidOut();  // as the first layout left them
  settle();                      // on the screen, and the first pass
  {
    SCOPED_TRACE("first showing");
    expectUnderTheHeader(first);
    expectUnderTheHeader(laidOut());
  }
  form->hide();
  form->show();
  settle();
  {
    SCOPED_TRACE("shown again");
    expectUnderTheHeader(laidOut());
    EXPECT_EQ(laidOut().rateLefts, first.rateLefts);
  }
  form->FormShow(nullptr);  // what a double click on the tray icon runs
  settle();
  {
    SCOPED_TRACE("double click");
    expectUnderTheHeader(laidOut());
    EXPECT_EQ(laidOut().rateLefts, first.rateLefts);
  }
}

INSTANTIATE_TEST_SUITE_P(PixelsPerInch, LayoutAtResolution, testing::Values(96, 120));

}  // namespace
}  // namespace zalvek::test
