// Rules that every backend follows the same way, written once in the class library.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimBackend.h"
#include "toolkit/Application.h"
#include "toolkit/Fault.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"

namespace zalvek {
namespace {

TEST(MessageBoxClosedWithoutButton, AnswersTheBoxsWayOut) {
  const struct {
    MessageBoxButtons buttons;
    MessageBoxResult answer;
  } cases[] = {
      {MessageBoxButtons::Ok, MessageBoxResult::Ok},
      {MessageBoxButtons::OkCancel, MessageBoxResult::Cancel},
      {MessageBoxButtons::YesNo, MessageBoxResult::No},
  };
  for (const auto& c : cases) {
    SimBackend sim;
    Application app(sim);
    sim.answerNextBox({std::nullopt, std::chrono::milliseconds(0)});
    EXPECT_EQ(sim.messageBox({"Texte", "ZALVEK", MessageBoxIcon::Question, c.buttons}), c.answer)
        << static_cast<int>(c.buttons);
  }
}

TEST(TabOrder, ChildrenByAscendingTabOrderThenInTheOrderTheyWereAdded) {
  const struct {
    std::vector<int> tabOrders;  // of the children, in the order they are added
    std::string visited;         // the children's names in the order the focus visits them
  } cases[] = {
      {{0, 0, 0}, "abc"}, {{2, 1, 0}, "cba"}, {{1, 0, 1, 0}, "bdac"}, {{5, -1, 5}, "bac"}, {{}, ""},
  };
  for (const auto& c : cases) {
    SimBackend sim;
    Application app(sim);
    Form form(&app, "Form1");
    std::string name = "a";
    for (int order : c.tabOrders) {
      auto* child = new Label(&form, name);  // the form owns it
      child->setParent(&form);
      child->setTabOrder(order);
      ++name[0];
    }
    std::string visited;
    for (const Control* child : form.controlsInTabOrder()) visited += child->name();
    EXPECT_EQ(visited, c.visited);
  }
}

TEST(DispatchThrough, AFaultReachesTheErrorBoxOnceThereIsAnApplication) {
  SimBackend sim;
  // Before the application exists, the code runs as it is: nothing could show its fault.
  bool ran = false;
  dispatchThrough(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_THROW(dispatchThrough(nullptr, [] { throw Fault("Avant"); }), Fault);

  Application app(sim);
  app.setTitle("ZALVEK");
  dispatchThrough(&app, [] { throw Fault("Après"); });
  ASSERT_EQ(sim.boxes().size(), 1u);
  EXPECT_EQ(sim.boxes()[0].request.text, "Après.");
}

}  // namespace
}  // namespace zalvek
