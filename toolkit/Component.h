#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zalvek {

class Application;
class Backend;

// Base of everything in a window's design: a name, an owner that destroys it, and the
// components it owns in creation order.
class Component {
 public:
  explicit Component(Component* owner, std::string name = {});
  virtual ~Component();

  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  Component* owner() const { return owner_; }
  const std::vector<Component*>& components() const { return components_; }

  // Walks every owned component in creation order and keeps the last whose name matches
  // exactly; nullptr when none does.
  Component* findComponent(std::string_view name) const;

  // Set by a form designer on the components it edits; never at run time.
  bool designing() const { return designing_; }
  void setDesigning(bool designing) { designing_ = designing; }

  // The application at the root of the owner chain, and its backend (nullptr when the
  // component lives outside an application, as in component tests).
  virtual Application* application() const;
  Backend* backend() const;

 protected:
  // Destroys the owned components now; a derived owner calls it from its own destructor when
  // they still need it whole.
  void destroyComponents();

 private:
  void insertComponent(Component* c) { components_.push_back(c); }
  void removeComponent(Component* c);

  Component* owner_;
  std::string name_;
  std::vector<Component*> components_;
  bool designing_ = false;
  bool destroying_ = false;
};

}  // namespace zalvek
