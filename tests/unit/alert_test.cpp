// The alert at the end of each present drive's steps: text colours against the threshold, the
// beep, the pictures of the window and the tray, and the bar's status colour, over several drives
// and passes.
#include <gtest/gtest.h>

#include "tests/support/SimProgram.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ImageList.h"
#include "toolkit/TrackBar.h"
#include "tray/TrayIcon.h"

namespace zalvek {
namespace {

using test::SimProgram;

constexpr int normalPicture = 0;
constexpr int alertPicture = 1;

class AlertTest : public ::testing::Test {
 protected:
  void pass() { p.pass(); }
  // A drive of 100 clusters with `freePercent` of them free.
  void disk(char letter, std::uint32_t freePercent, DriveKind kind = DriveKind::Fixed) {
    p.disk(letter, freePercent, 100, kind);
  }
  void setThreshold(int t) { p.form->TrackBar1->setPosition(t); }

  std::vector<Picture> picture(int index) const { return {p.form->ImageList1->picture(index)}; }
  const std::vector<Picture>& windowIcon() const { return p.form->icon().images(); }
  const std::vector<Picture>& trayIcon() const { return p.form->TrayIcon1->icon().images(); }
  // Both icons show the image list's picture `index`.
  bool iconsShow(int index) const {
    return windowIcon() == picture(index) && trayIcon() == picture(index);
  }
  Colour textColourOf(char letter) {
    EXPECT_EQ(p.rate(letter).textColour(), p.comment(letter).textColour()) << letter;
    return p.rate(letter).textColour();
  }

  SimProgram p;
};

TEST_F(AlertTest, RowIsBelowTheThresholdWhenItsHeldPositionIsGreaterThan100MinusThreshold) {
  struct Drive {
    std::uint32_t free;
    std::uint32_t total;
    int position;   // as the bar holds it
    bool below[3];  // at thresholds 0, 5 and 100
  };
  const Drive drives[] = {
      {4, 100, 96, {false, true, true}},    {5, 100, 95, {false, false, true}},
      {0, 100, 100, {false, true, true}},    // full
      {100, 100, 0, {false, false, false}},  // empty
      {150, 100, 0, {false, false, false}},  // 150% free: -50 is held as 0
      {1, 3, 67, {false, false, true}},
  };
  const int thresholds[] = {0, 5, 100};
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE("threshold " + std::to_string(thresholds[t]));
    SimProgram q;
    char letter = 'C';
    for (const Drive& d : drives) q.disk(letter++, d.free, d.total);
    q.form->TrackBar1->setPosition(thresholds[t]);
    q.pass();
    std::size_t below = 0;
    letter = 'C';
    for (const Drive& d : drives) {
      ASSERT_EQ(q.bar(letter).position(), d.position) << letter;
      const Colour expected = d.below[t] ? colours::red : colours::green;
      EXPECT_EQ(q.rate(letter).textColour(), expected) << letter;
      EXPECT_EQ(q.comment(letter).textColour(), expected) << letter;
      EXPECT_EQ(q.letterLabel(letter).textColour(), colours::windowText) << letter;
      if (d.below[t]) ++below;
      ++letter;
    }
    // Every drive below the threshold is a fixed disk and the alert is on: one beep each.
    EXPECT_EQ(q.sim.beeps(), std::vector<unsigned>(below, 0u));
  }
}

TEST_F(AlertTest, AlertingDriveBeepsTurnsItsBarRedAndShowsTheAlertPicture) {
  disk('C', 4);
  pass();
  EXPECT_EQ(p.sim.beeps(), std::vector<unsigned>{0u}) << "MB_OK, the default beep";
  EXPECT_EQ(textColourOf('C'), colours::red);
  EXPECT_EQ(p.bar('C').colour(), colours::red);
  EXPECT_TRUE(iconsShow(alertPicture));
  // The alert repeats at every pass for as long as the drive stays below the threshold.
  pass();
  pass();
  EXPECT_EQ(p.sim.beeps().size(), 3u);
}

TEST_F(AlertTest, ADriveThatDoesNotAlertTakesTheColourOfItsKind) {
  struct Case {
    DriveKind kind;
    Colour bar;
  };
  const Case cases[] = {
      {DriveKind::Unknown, colours::grey},   {DriveKind::NoRootDir, colours::grey},
      {DriveKind::Removable, colours::lime}, {DriveKind::Fixed, colours::lime},
      {DriveKind::Remote, colours::yellow},  {DriveKind::CdRom, colours::lime},
      {DriveKind::RamDisk, colours::lime},
  };
  char letter = 'C';
  for (const Case& c : cases) disk(letter++, 50, c.kind);
  pass();
  letter = 'C';
  for (const Case& c : cases) {
    EXPECT_EQ(p.bar(letter).colour(), c.bar) << "kind " << static_cast<unsigned>(c.kind);
    EXPECT_EQ(textColourOf(letter), colours::green);
    ++letter;
  }
  EXPECT_TRUE(p.sim.beeps().empty());
  EXPECT_TRUE(iconsShow(normalPicture));
}

TEST_F(AlertTest, NetworkDriveIsYellowWhenFineAndRedInAlert) {
  disk('Z', 50, DriveKind::Remote);
  pass();
  EXPECT_EQ(p.bar('Z').colour(), colours::yellow);
  disk('Z', 2, DriveKind::Remote);
  pass();
  EXPECT_EQ(p.bar('Z').colour(), colours::red);
  EXPECT_EQ(p.sim.beeps().size(), 1u);
}

TEST_F(AlertTest, CdRomTurnsRedButNeverAlerts) {
  disk('C', 0, DriveKind::CdRom);
  disk('D', 50);
  pass();
  EXPECT_EQ(textColourOf('C'), colours::red);
  EXPECT_TRUE(p.sim.beeps().empty());
  EXPECT_EQ(p.bar('C').colour(), colours::lime) << "no earlier drive alerted";
  EXPECT_TRUE(iconsShow(normalPicture));
}

TEST_F(AlertTest, AlertSwitchOtherThanTickedLeavesTheTextsRedAndRaisesNothing) {
  for (CheckState off : {CheckState::Unchecked, CheckState::Grayed}) {
    SimProgram q;
    q.disk('C', 4, 100);
    q.disk('D', 3, 100, DriveKind::Remote);
    q.form->CheckBox1->setState(off);
    q.pass();
    EXPECT_EQ(q.rate('C').textColour(), colours::red);
    EXPECT_EQ(q.comment('D').textColour(), colours::red);
    EXPECT_EQ(q.bar('C').colour(), colours::lime);
    EXPECT_EQ(q.bar('D').colour(), colours::yellow);
    EXPECT_TRUE(q.sim.beeps().empty());
    EXPECT_EQ(q.form->icon().images(), std::vector<Picture>{q.form->ImageList1->picture(0)});
  }
}

TEST_F(AlertTest, UntickingTheSwitchTakesEffectAtTheNextPass) {
  disk('C', 4);
  pass();
  ASSERT_TRUE(iconsShow(alertPicture));
  p.form->CheckBox1->userToggled();
  EXPECT_TRUE(iconsShow(alertPicture)) << "nothing changes before the next pass";
  pass();
  EXPECT_TRUE(iconsShow(normalPicture));
  EXPECT_EQ(p.bar('C').colour(), colours::lime);
  EXPECT_EQ(textColourOf('C'), colours::red);
  EXPECT_EQ(p.sim.beeps().size(), 1u);
  p.form->CheckBox1->userToggled();
  pass();
  EXPECT_TRUE(iconsShow(alertPicture));
  EXPECT_EQ(p.sim.beeps().size(), 2u);
}

TEST_F(AlertTest, TwoAlertingDrivesBeepTwiceAndBothBarsTurnRed) {
  disk('C', 1);
  disk('D', 50);
  disk('E', 2);
  pass();
  EXPECT_EQ(p.sim.beeps(), (std::vector<unsigned>{0u, 0u}));
  EXPECT_EQ(p.bar('C').colour(), colours::red);
  EXPECT_EQ(p.bar('E').colour(), colours::red);
  EXPECT_EQ(p.bar('D').colour(), colours::black) << "after an alert D: keeps the layout's black";
  EXPECT_TRUE(iconsShow(alertPicture));
}

// Drives are visited from C: on; after the first alert of a pass, a drive that does not alert
// keeps its bar colour and the alert picture stays.
TEST_F(AlertTest, ADriveAfterAnAlertKeepsItsBarColourUntilAPassWithoutAnEarlierAlert) {
  struct Pass {
    std::uint32_t freeC, freeD;
    Colour barC, barD;
    Colour textD;
    int picture;
  };
  const Pass passes[] = {
      {50, 4, colours::lime, colours::red, colours::red, alertPicture},   // C: fine, D: alerting
      {4, 50, colours::red, colours::red, colours::green, alertPicture},  // D: stays red
      {4, 50, colours::red, colours::red, colours::green, alertPicture},
      {50, 50, colours::lime, colours::lime, colours::green, normalPicture},
      {4, 50, colours::red, colours::lime, colours::green, alertPicture},  // D: stays lime
  };
  int n = 0;
  for (const Pass& s : passes) {
    SCOPED_TRACE("pass " + std::to_string(++n));
    disk('C', s.freeC);
    disk('D', s.freeD);
    pass();
    EXPECT_EQ(p.bar('C').colour(), s.barC);
    EXPECT_EQ(p.bar('D').colour(), s.barD);
    EXPECT_EQ(textColourOf('D'), s.textD);
    EXPECT_TRUE(iconsShow(s.picture));
  }
}

TEST_F(AlertTest, TheLayoutsBlackBarsSurviveAPassThatAlertsEarly) {
  disk('C', 50);
  for (char letter = 'D'; letter <= 'Z'; ++letter) disk(letter, 60);
  pass();
  ASSERT_EQ(p.bar('Z').colour(), colours::lime);
  p.form->FormShow(p.form);  // as when the window is shown again
  disk('C', 3);
  pass();
  EXPECT_EQ(p.bar('C').colour(), colours::red);
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    EXPECT_EQ(p.bar(letter).colour(), colours::black) << letter;
    EXPECT_EQ(textColourOf(letter), colours::green) << letter;
  }
  EXPECT_EQ(p.sim.beeps().size(), 1u);
}

TEST_F(AlertTest, IconsEndThePassOnTheLastPictureSetAndAPassWithoutDrivesLeavesThem) {
  // Before any pass both show the program icon, at two sizes.
  ASSERT_EQ(windowIcon().size(), 2u);
  ASSERT_EQ(trayIcon(), windowIcon());
  pass();
  EXPECT_EQ(windowIcon().size(), 2u) << "no drive at all: the program icon stays";

  disk('C', 50);
  pass();
  EXPECT_TRUE(iconsShow(normalPicture));
  disk('D', 1);
  pass();
  EXPECT_TRUE(iconsShow(alertPicture));

  p.drives().clear();
  pass();
  EXPECT_EQ(p.rate('C').text(), "...absent...");
  EXPECT_TRUE(iconsShow(alertPicture)) << "no present drive: the icons stay as they were";
  EXPECT_EQ(textColourOf('D'), colours::red) << "an absent row keeps its text colour";
  EXPECT_EQ(p.bar('D').colour(), colours::black);
}

TEST_F(AlertTest, TheTrayIconsNativePictureIsTheAlertPictureAndIsMadeOnce) {
  disk('C', 1);
  disk('D', 2);
  pass();
  Icon& tray = p.form->TrayIcon1->icon();
  const IconHandle shown = tray.handle();
  ASSERT_NE(p.sim.iconImages(shown), nullptr);
  EXPECT_EQ(*p.sim.iconImages(shown), picture(alertPicture));
  pass();
  EXPECT_EQ(tray.handle(), shown) << "the same picture again keeps the native icon";
}

TEST_F(AlertTest, AMeasurementThatFaultedIsColouredBeforeItReadsPasDeDisque) {
  // Beyond the range of the byte counts, with nothing free: FreeRate 0, a full bar.
  p.drives().set('C', {4294967, 1, 0, 300000000u});
  pass();
  EXPECT_EQ(p.rate('C').text(), "pas de disque");
  EXPECT_EQ(p.bar('C').position(), 100);
  EXPECT_EQ(textColourOf('C'), colours::red);
  EXPECT_EQ(p.bar('C').colour(), colours::red);
  EXPECT_EQ(p.sim.beeps().size(), 1u);
  EXPECT_TRUE(iconsShow(alertPicture));
}

TEST_F(AlertTest, ThresholdIsTheTrackBarsPositionAtThePass) {
  disk('C', 30);
  pass();
  EXPECT_EQ(textColourOf('C'), colours::green);
  setThreshold(31);  // the change handler does not run
  pass();
  EXPECT_EQ(textColourOf('C'), colours::red);
  EXPECT_EQ(p.bar('C').colour(), colours::red);
  setThreshold(0);
  pass();
  EXPECT_EQ(textColourOf('C'), colours::green);
  EXPECT_EQ(p.bar('C').colour(), colours::lime);
  EXPECT_TRUE(iconsShow(normalPicture));
}

// Each step that needs the drive's kind asks for it: the comment, the alert test once the row is
// below the threshold, and the normal colour.
TEST_F(AlertTest, TheKindIsAskedAgainByEveryStepThatNeedsIt) {
  using Q = SimDrives::Query;
  struct Case {
    const char* what;
    std::uint32_t freeC, freeD;
    CheckState alertSwitch;
    std::vector<Q> callsD;
  };
  const Case cases[] = {
      {"fine", 50, 50, CheckState::Checked, {Q::FreeSpace, Q::Kind, Q::Label, Q::Kind}},
      {"alerting", 50, 3, CheckState::Checked, {Q::FreeSpace, Q::Kind, Q::Label, Q::Kind}},
      {"below, switch off",
       50,
       3,
       CheckState::Unchecked,
       {Q::FreeSpace, Q::Kind, Q::Label, Q::Kind, Q::Kind}},
      {"fine after an alert", 3, 50, CheckState::Checked, {Q::FreeSpace, Q::Kind, Q::Label}},
  };
  for (const Case& c : cases) {
    SimProgram q;
    q.disk('C', c.freeC, 100);
    q.disk('D', c.freeD, 100);
    q.form->CheckBox1->setState(c.alertSwitch);
    q.pass();
    std::vector<Q> callsD;
    for (const auto& call : q.drives().calls()) {
      if (call.rootPath == "D:\\") callsD.push_back(call.query);
    }
    EXPECT_EQ(callsD, c.callsD) << c.what;
  }
}

TEST_F(AlertTest, AKindQueryThatFaultsInTheAlertTestEndsThePassAfterTheNormalPicture) {
  disk('C', 4);
  pass();
  ASSERT_TRUE(iconsShow(alertPicture));
  // Next pass: C: is fine and sets the normal picture; D:'s alert test faults.
  disk('C', 50);
  disk('D', 3);
  p.drives().drive('D').faultOnKind = true;
  pass();
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  EXPECT_TRUE(iconsShow(normalPicture));
  EXPECT_EQ(textColourOf('D'), colours::red) << "coloured before the alert test";
  EXPECT_EQ(p.sim.beeps().size(), 1u);
}

}  // namespace
}  // namespace zalvek
