/*
 * Keeps the ownership tree: a component enters its owner's list on construction, leaves it on
 * destruction, and deletes what it still owns. The application and backend are found by walking up
 * the owners to the root.
 */
#include "toolkit/Component.h"

#include <algorithm>

#include "toolkit/Application.h"

namespace zalvek {

Component::Component(Component* owner, std::string name) : owner_(owner), name_(std::move(name)) {
  if (owner_ != nullptr) owner_->insertComponent(this);
}

Component::~Component() {
  destroyComponents();
  if (owner_ != nullptr) owner_->removeComponent(this);
}

void Component::destroyComponents() {
  destroying_ = true;
  // Newest first, so that a component never outlives one created before it that it may use.
  while (!components_.empty()) {
    // The entry is still listed while its destructor runs, and destroying_ makes removeComponent()
    // ignore the call coming from there; otherwise pop_back() would drop a second component.
    delete components_.back();
    components_.pop_back();
  }
  destroying_ = false;
}

void Component::removeComponent(Component* c) {
  if (destroying_) return;
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

Component* Component::findComponent(std::string_view name) const {
  Component* found = nullptr;
  for (Component* c : components_) {
    if (c->name() == name) found = c;
  }
  return found;
}

Application* Component::application() const {
  return owner_ != nullptr ? owner_->application() : nullptr;
}

Backend* Component::backend() const {
  Application* app = application();
  return app != nullptr ? &app->backend() : nullptr;
}

}  // namespace zalvek
