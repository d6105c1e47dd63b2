/*
 * Tests the main window on the simulated screen: the values its design gives, the layout done on
 * showing, and the placing on the screen. SimProgram builds the form without showing it; start()
 * shows it, and a clock advance of 1 ms then brings the first pass, as the timer begins with that
 * interval. Going from hidden to shown resets the rows, while only the first showing centres the
 * window. Some tests play the window system or the user by calling the form's notifications
 * directly.
 */
#include <gtest/gtest.h>

#include "tests/support/SimProgram.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Timer.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TrackBar.h"

namespace zalvek {
namespace {

using std::chrono::milliseconds;
using test::SimProgram;

TEST(FormDesign, HoldsEveryRowControlAndTheToolBarWithItsValues) {
  SimProgram p;
  // 78 labels make three for each of the 26 rows: letter, rate and comment.
  for (int i = 1; i <= 78; ++i) {
    EXPECT_NE(dynamic_cast<Label*>(p.form->findComponent("Label" + std::to_string(i))), nullptr);
  }
  for (int i = 1; i <= 26; ++i) {
    auto* bar =
        dynamic_cast<ProgressBar*>(p.form->findComponent("ProgressBar" + std::to_string(i)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 16);
  }
  EXPECT_EQ(p.form->CheckBox1->caption(), "Alerte active");
  EXPECT_EQ(p.form->CheckBox1->state(), CheckState::Checked);
  EXPECT_EQ(p.form->TrackBar1->position(), 5);
  EXPECT_EQ(p.form->TrackBar1->max(), 100);
  EXPECT_EQ(p.form->TrackBar1->lineSize(), 10);
  EXPECT_EQ(p.form->TrackBar1->pageSize(), 2);
  EXPECT_EQ(p.form->Label84->text(), "5");
  EXPECT_EQ(dynamic_cast<Label*>(p.form->findComponent("Label82"))->text(), "    à  ");
  EXPECT_EQ(dynamic_cast<Label*>(p.form->findComponent("Label83"))->text(), "  % libre    ");
  EXPECT_EQ(p.form->Timer1->interval(), 1u);
  EXPECT_TRUE(p.form->Timer1->enabled());
  EXPECT_TRUE(p.form->stayOnTop());
  EXPECT_FALSE(p.form->visible());
  EXPECT_EQ(p.app.mainForm(), p.form);
}

TEST(FormLayout, FirstShowingLaysOutTheRowsAndCentresTheWindow) {
  SimProgram p;
  p.start();
  const int toolBar = p.form->ToolBar1->height();
  for (int i = 1; i <= 26; ++i) {
    // "@" comes just before "A" in ASCII, so row 1 is A and row 26 is Z.
    const char letter = static_cast<char>('@' + i);
    SCOPED_TRACE(letter);
    EXPECT_EQ(p.letterLabel(letter).text(), std::string(1, letter));
    EXPECT_EQ(p.letterLabel(letter).left(), 8);
    EXPECT_EQ(p.bar(letter).top(), 16 * i + 2);
    EXPECT_EQ(p.bar(letter).left(), 56);
    EXPECT_EQ(p.bar(letter).width(), 129);
    EXPECT_EQ(p.bar(letter).colour(), colours::black);
    EXPECT_EQ(p.rate(letter).left(), 195);
    EXPECT_EQ(p.rate(letter).top(), 16 * i + 2);
    EXPECT_EQ(p.comment(letter).left(), 260);
    // No pass has run yet, so the rows still show the text of the layout.
    EXPECT_EQ(p.rate(letter).text(), "inconnu");
    EXPECT_EQ(p.comment(letter).text(), "inconnu");
  }
  // Row 26 has its top at 16 * 26 + 2 = 418; its height of 16, a margin of 10 and the tool bar
  // follow.
  EXPECT_EQ(p.form->clientHeight(), 418 + 16 + 10 + toolBar);
  // The tool bar keeps to the bottom edge, full width.
  EXPECT_EQ(p.form->ToolBar1->top(), p.form->clientHeight() - toolBar);
  EXPECT_EQ(p.form->ToolBar1->width(), p.form->clientWidth());
  // Centred on the 1280 x 1024 screen with the new height, fractions dropped.
  EXPECT_EQ(p.form->left(), (1280 - 745) / 2);
  EXPECT_EQ(p.form->top(), (1024 - p.form->height()) / 2);
}

TEST(FormLayout, ShowingAgainPutsTheRowsBackButKeepsPositionWidthAndColoursOfText) {
  SimProgram p;
  p.disk('C', 1, 2);
  p.start();
  // The first pass finds 1 of 2 free, hence the 50% that the next showing must replace.
  p.sim.advance(milliseconds(1));
  ASSERT_EQ(p.rate('C').text(), "50%libre");
  p.form->setBounds(10, 20, 900, 300);  // moved and resized by the user
  p.form->hide();
  p.form->show();
  EXPECT_EQ(p.rate('C').text(), "inconnu");
  EXPECT_EQ(p.bar('C').colour(), colours::black);
  EXPECT_EQ(p.bar('C').position(), 50);  // positions stay as the pass left them
  EXPECT_EQ(p.form->left(), 10);
  EXPECT_EQ(p.form->top(), 20);
  EXPECT_EQ(p.form->width(), 900);
  // The height is set again at each showing, so the user's 300 is lost: 444 is 418 + 16 + 10.
  EXPECT_EQ(p.form->clientHeight(), 444 + p.form->ToolBar1->height());
}

TEST(FormLayout, RowTableTakesEachControlByItsName) {
  SimProgram p;
  p.start();
  for (int i = 1; i <= 26; ++i) {
    EXPECT_EQ(p.form->rows.RowBars[i], p.form->findComponent("ProgressBar" + std::to_string(i)));
  }
  for (int k = 1; k <= 78; ++k) {
    EXPECT_EQ(p.form->rows.RowLabels[k], p.form->findComponent("Label" + std::to_string(k)));
  }
  // A name that matches nothing leaves the entry with the control it held.
  Label* rateC = p.form->rows.RowLabels[29];
  // The lookup by name is done again at each showing. It now finds no Label29, and the entry must
  // keep its old pointer, through which the row is still reset.
  rateC->setName("Renamed");
  p.form->hide();
  p.form->show();
  EXPECT_EQ(p.form->rows.RowLabels[29], rateC);
  EXPECT_EQ(rateC->text(), "inconnu");
}

TEST(FormLayout, MissingRowControlIsReportedAndTheWindowShownAllTheSame) {
  SimProgram p;
  // Removed before the first showing, so the table has no earlier control to fall back on and its
  // entry stays empty.
  delete p.form->findComponent("ProgressBar5");
  p.start();
  ASSERT_EQ(p.sim.boxes().size(), 1u);
  EXPECT_EQ(p.sim.boxes()[0].request.text, "Composant absent de la fiche : ProgressBar5.");
  EXPECT_TRUE(p.form->visible());
  // Passes leave a table with holes alone.
  p.sim.advance(milliseconds(10000));
  // Ten seconds of passes add no second box: the missing control is reported at the showing only.
  EXPECT_EQ(p.sim.boxes().size(), 1u);
}

TEST(FormLayout, EveryShowingPaintsTheBarsBlack) {
  SimProgram p;
  p.start();
  p.bar('C').setColour(colours::lime);
  p.bar('A').setColour(colours::red);
  p.form->hide();
  p.form->show();
  EXPECT_EQ(p.bar('C').colour(), colours::black);
  EXPECT_EQ(p.bar('A').colour(), colours::black);
}

TEST(FormLayout, ShowingAShownWindowDoesNotLayItOutAgain) {
  SimProgram p;
  p.disk('C', 1, 2);
  p.start();
  p.sim.advance(milliseconds(1));
  p.form->show();
  // A second layout would have put "inconnu" back.
  EXPECT_EQ(p.rate('C').text(), "50%libre");
}

TEST(FormLayout, WindowIsCentredAgainOnceItsRealFrameIsKnownButOnlyOnce) {
  SimProgram p;
  p.start();
  const int client = p.form->clientHeight();
  // The window system tells the outer bounds with its own frame, then the frame itself.
  p.form->boundsChangedByUser(p.form->left(), p.form->top(), p.form->clientWidth() + 2,
                              client + 30);
  // The sides of this frame add up to the 2 pixels of width and 30 of height already reported with
  // the bounds. The client area must therefore stay as it was, and only the centring is done
  // again.
  p.form->frameChangedByPeer({1, 25, 1, 5});
  EXPECT_EQ(p.form->clientHeight(), client);
  EXPECT_EQ(p.form->top(), (1024 - (client + 30)) / 2);
  EXPECT_EQ(p.form->left(), (1280 - p.form->width()) / 2);
  // Later frame changes (a theme change, say) leave the window where the user has it.
  p.form->boundsChangedByUser(5, 6, p.form->width(), p.form->height());
  p.form->frameChangedByPeer({2, 30, 2, 6});
  EXPECT_EQ(p.form->left(), 5);
  EXPECT_EQ(p.form->top(), 6);
}

TEST(FormLayout, FirstFrameAsExpectedEndsTheWaitAndTheWindowStaysWhereItIsPut) {
  SimProgram p;
  p.start();
  const int left = p.form->left();
  const int top = p.form->top();
  // The window system frames the window as expected: nothing moves.
  p.form->frameChangedByPeer(p.form->frame());
  EXPECT_EQ(p.form->left(), left);
  EXPECT_EQ(p.form->top(), top);
  // Even a frame that changes nothing has to end the wait; otherwise the next frame change would
  // centre the window again and undo the user's move.
  EXPECT_FALSE(p.form->frameAwaited());
  // The user moves it; a later frame change (a theme change, say) leaves it there, and so do
  // later showings.
  p.form->boundsChangedByUser(5, 6, p.form->width(), p.form->height());
  p.form->frameChangedByPeer({2, 30, 2, 6});
  EXPECT_EQ(p.form->left(), 5);
  EXPECT_EQ(p.form->top(), 6);
  p.form->hide();
  p.form->show();
  EXPECT_EQ(p.form->left(), 5);
  EXPECT_EQ(p.form->top(), 6);
}

TEST(FormLayout, SmallScreenCentresAtTheTopLeftCorner) {
  SimProgram p;
  p.sim.setScreen({640, 400}, Form::designDpi);
  p.start();
  // Centring would give (640 - 745) / 2, a negative position that puts the title bar out of reach,
  // so it stops at 0. The height is too large for 400 in the same way.
  EXPECT_EQ(p.form->left(), 0);
  EXPECT_EQ(p.form->top(), 0);
}

TEST(FormLayout, DesignIsScaledToTheScreenResolution) {
  SimProgram p({1920, 1080}, 96);
  p.start();
  TForm1* form = p.form;
  // 96 / 120 of the design: rows 16 -> 13 pixels apart, headers and fonts alike.
  const auto& bar = *form->rows.bar(1);
  // 16 * 0.8 = 12.8 becomes 13, and the row step is the same rounded 13.
  EXPECT_EQ(bar.height(), 13);
  EXPECT_EQ(bar.top(), 13 * 1 + 2);
  EXPECT_EQ(bar.left(), 45);  // 56 x 0.8
  // The design's 260 * 0.8 is exactly 208.
  EXPECT_EQ(form->rows.commentLabel(1)->left(), 208);
  EXPECT_EQ(form->rows.rateLabel(1)->font().pixelHeight, 10);  // 12 x 0.8, rounded
}

TEST(FormLayout, TrackBarChangeSetsTheThresholdAndItsNumber) {
  SimProgram p;
  p.start();
  for (int position : {0, 37, 100}) {
    // The lambda holds the loop variable by reference, so the queue must be emptied before the
    // next position.
    p.sim.postInput([&] { p.form->TrackBar1->userMoved(position); });
    p.sim.runUntilIdle();
    EXPECT_EQ(p.form->Threshold, position);
    EXPECT_EQ(p.form->Label84->text(), std::to_string(position));
  }
}

}  // namespace
}  // namespace zalvek
