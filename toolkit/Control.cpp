/*
 * Maintains the visual tree, which is separate from ownership: a parent places its children and
 * leads the making of their peers, but does not delete them. Changes made by the program are
 * stored first, then passed to the peer, then to aligned children and the parent.
 */
#include "toolkit/Control.h"

#include <algorithm>

#include "toolkit/Backend.h"

namespace zalvek {

Control::Control(Component* owner, std::string name) : Component(owner, std::move(name)) {}

Control::~Control() {
  destroyHandle();
  // Children may have another owner and outlive this control, so their link to it is cleared.
  for (Control* c : controls_) c->parent_ = nullptr;
  if (parent_ != nullptr) parent_->removeChild(this);
}

void Control::setParent(Control* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) parent_->removeChild(this);
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->controls_.push_back(this);
    if (parent_->handleAllocated()) handleNeeded();
  }
}

void Control::removeChild(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

std::vector<Control*> Control::controlsInTabOrder() const {
  std::vector<Control*> ordered = controls_;
  // The sort works on a copy and is stable: tab orders 2, 0, 0 give the second, third and first
  // child.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Control* a, const Control* b) {
    return a->tabOrder() < b->tabOrder();
  });
  return ordered;
}

void Control::setBounds(int left, int top, int width, int height) {
  // Unchanged bounds stop here, so a realign that moves nothing does not travel on through peers
  // and parents.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  notify(Property::Bounds);
  realign();
  if (parent_ != nullptr) parent_->childBoundsChanged(*this);
}

// Does not notify the peer, which reported these bounds itself.
void Control::boundsChangedByPeer(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  realign();
  if (parent_ != nullptr) parent_->childBoundsChanged(*this);
}

void Control::setAlign(Align a) {
  align_ = a;
  if (parent_ != nullptr) parent_->realign();
}

void Control::realign() {
  for (Control* c : controls_) {
    if (c->align_ == Align::Bottom) {
      // With a client area 300 high, a child 20 high gets top 280.
      c->setBounds(0, clientAreaHeight() - c->height_, clientAreaWidth(), c->height_);
    }
  }
}

void Control::setVisible(bool visible) { assign(visible_, visible, Property::Visible); }

void Control::setFont(const Font& font) { assign(font_, font, Property::Font); }

void Control::destroyHandle() {
  // Children's peers go before their parent's, which may own the native children.
  for (Control* c : controls_) c->destroyHandle();
  peer_.reset();
  handleCreated_ = false;
}

void Control::handleNeeded() {
  if (!handleCreated_) {
    Backend* b = backend();
    if (b == nullptr) return;
    if (parent_ != nullptr && !parent_->handleAllocated()) {
      parent_->handleNeeded();
      return;  // the parent made ours along with its children
    }
    // Set before the peer is made, so a nested call does not make a second one, and a backend that
    // returns nullptr is asked only once.
    handleCreated_ = true;
    peer_ = makePeer(*b);
  }
  for (Control* c : controls_) c->handleNeeded();
}

}  // namespace zalvek
