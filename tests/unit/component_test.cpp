#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Component.h"

namespace zalvek {
namespace {

// Records its own destruction, to check who destroys what and in which order.
class Probe : public Component {
 public:
  Probe(Component* owner, std::string name, std::vector<std::string>* log)
      : Component(owner, std::move(name)), log_(log) {}
  ~Probe() override { log_->push_back(name()); }

 private:
  std::vector<std::string>* log_;
};

TEST(Component, OwnerKeepsItsComponentsInCreationOrder) {
  std::vector<std::string> log;
  Component root(nullptr, "root");
  auto* a = new Probe(&root, "a", &log);
  auto* b = new Probe(&root, "b", &log);
  auto* c = new Probe(a, "c", &log);
  ASSERT_EQ(root.components(), (std::vector<Component*>{a, b}));
  EXPECT_EQ(a->components(), (std::vector<Component*>{c}));
  EXPECT_EQ(c->owner(), a);
}

TEST(Component, LookupIsExactAndTakesTheLastMatch) {
  std::vector<std::string> log;
  Component root(nullptr);
  auto* first = new Probe(&root, "Label1", &log);
  new Probe(&root, "Label10", &log);
  EXPECT_EQ(root.findComponent("Label1"), first);
  EXPECT_EQ(root.findComponent("label1"), nullptr);
  EXPECT_EQ(root.findComponent("Label"), nullptr);
  EXPECT_EQ(root.findComponent(""), nullptr);
  // The walk visits every component, so a later one with the same name wins.
  auto* second = new Probe(&root, "Label1", &log);
  EXPECT_EQ(root.findComponent("Label1"), second);
}

TEST(Component, OwnerDestroysItsComponentsNewestFirst) {
  std::vector<std::string> log;
  {
    Component root(nullptr);
    auto* a = new Probe(&root, "a", &log);
    new Probe(a, "a1", &log);
    new Probe(&root, "b", &log);
  }
  // a's own destructor runs before it destroys what it owns.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "a1"}));
}

TEST(Component, DestroyingAComponentTakesItOutOfItsOwner) {
  std::vector<std::string> log;
  Component root(nullptr);
  auto* a = new Probe(&root, "a", &log);
  auto* b = new Probe(&root, "b", &log);
  delete a;
  EXPECT_EQ(root.components(), (std::vector<Component*>{b}));
  EXPECT_EQ(root.findComponent("a"), nullptr);
}

}  // namespace
}  // namespace zalvek
