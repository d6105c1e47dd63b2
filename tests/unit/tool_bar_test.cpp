#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SimProgram.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TrackBar.h"

namespace zalvek {
namespace {

using test::SimProgram;

Label& label(SimProgram& p, const char* name) {
  return *dynamic_cast<Label*>(p.form->findComponent(name));
}

// Left edges of the tool bar's controls in their row order.
std::vector<int> rowLefts(SimProgram& p) {
  std::vector<int> lefts;
  for (const Control* c : p.form->ToolBar1->controls()) lefts.push_back(c->left());
  return lefts;
}

TEST(ToolBar, HoldsTheDesignRowCheckBoxTrackBarAndThePhrase) {
  SimProgram p;
  p.start();
  EXPECT_EQ(rowLefts(p), (std::vector<int>{0, 97, 357, 383, 390}));
  EXPECT_EQ(p.form->CheckBox1->top(), 2);
  EXPECT_EQ(p.form->TrackBar1->top(), 0);
}

TEST(ToolBar, AWiderThresholdNumberPushesTheRestOfThePhraseAlong) {
  SimProgram p;
  p.start();
  Label& number = *p.form->Label84;
  // A peer measures "100" wider than the design's "5", then "5" again.
  for (int width : {19, 7}) {
    number.textWidthMeasured(width);
    EXPECT_EQ(number.left(), 383);
    EXPECT_EQ(label(p, "Label83").left(), 383 + width);
    EXPECT_EQ(label(p, "Label83").width(), 155);
  }
  // A narrower first label of the phrase moves the number and the rest back.
  label(p, "Label82").textWidthMeasured(20);
  EXPECT_EQ(rowLefts(p), (std::vector<int>{0, 97, 357, 377, 384}));
}

TEST(ToolBar, ScaledRowStaysWithoutGapsOrOverlaps) {
  SimProgram p({1920, 1080}, 96);
  p.start();
  TForm1* form = p.form;
  int expected = 0;
  for (const Control* c : form->ToolBar1->controls()) {
    EXPECT_EQ(c->left(), expected) << c->name();
    expected += c->width();
  }
}

}  // namespace
}  // namespace zalvek
