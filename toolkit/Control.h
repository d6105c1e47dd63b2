#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/ControlPeer.h"
#include "toolkit/Font.h"
#include "toolkit/Geometry.h"

namespace zalvek {

class Backend;

// A visual component: bounds in its parent's client coordinates, a font, a visual parent and
// children, and an optional native peer.
class Control : public Component {
 public:
  Control(Component* owner, std::string name);
  ~Control() override;

  Control* parent() const { return parent_; }
  void setParent(Control* parent);
  const std::vector<Control*>& controls() const { return controls_; }

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void setLeft(int v) { setBounds(v, top_, width_, height_); }
  void setTop(int v) { setBounds(left_, v, width_, height_); }
  void setWidth(int v) { setBounds(left_, top_, v, height_); }
  void setHeight(int v) { setBounds(left_, top_, width_, v); }
  virtual void setBounds(int left, int top, int width, int height);

  // A bottom-aligned control keeps to its parent's bottom edge, as wide as the client area.
  enum class Align { None, Bottom };
  Align align() const { return align_; }
  void setAlign(Align a);

  bool visible() const { return visible_; }
  virtual void setVisible(bool visible);

  const Font& font() const { return font_; }
  void setFont(const Font& font);

  // Keyboard focus moves among a parent's children by ascending tab order (creation order among
  // equals).
  int tabOrder() const { return tabOrder_; }
  void setTabOrder(int order) { tabOrder_ = order; }
  // The children in the order the keyboard focus visits them.
  std::vector<Control*> controlsInTabOrder() const;

  // The accessible name a screen reader announces for this control.
  const std::string& accessibleName() const { return accessibleName_; }
  void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }
  // What a screen reader says of the control after its name; empty for nothing. Set at every
  // pass and mostly unchanged: the text is copied only when it changes.
  const std::string& accessibleDescription() const { return accessibleDescription_; }
  void setAccessibleDescription(const std::string& description) {
    assign(accessibleDescription_, description, Property::AccessibleDescription);
  }

  // The text the pointer shows over the control (a tooltip); empty for none.
  const std::string& hint() const { return hint_; }
  void setHint(const std::string& hint) { assign(hint_, hint, Property::Hint); }

  ControlPeer* peer() const { return peer_.get(); }
  // Makes the native peers of this control and of its children, parents first. Does nothing
  // without a backend or when the peer exists.
  void handleNeeded();
  bool handleAllocated() const { return handleCreated_; }
  void destroyHandle();

 protected:
  void notify(Property what) const {
    if (peer_) peer_->changed(what);
  }
  // Stores a new value and tells the peer; an unchanged value tells it nothing.
  template <class T, class V>
  void assign(T& field, V&& value, Property what) {
    if (field == value) return;
    field = std::forward<V>(value);
    notify(what);
  }
  // Asks the backend for this kind of control's peer.
  virtual std::unique_ptr<ControlPeer> makePeer(Backend& backend) = 0;
  // Bounds reported by the peer after the user or the platform moved the control.
  void boundsChangedByPeer(int left, int top, int width, int height);
  // Told after a child's bounds changed; a container that places its children itself
  // overrides it.
  virtual void childBoundsChanged(Control& /*child*/) {}

  // Client size of this control as children see it.
  virtual int clientAreaWidth() const { return width_; }
  virtual int clientAreaHeight() const { return height_; }
  // Moves the aligned children after a change of this control's size.
  void realign();

 private:
  void removeChild(Control* c);

  Control* parent_ = nullptr;
  std::vector<Control*> controls_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  Align align_ = Align::None;
  Font font_;
  std::string accessibleName_;
  std::string accessibleDescription_;
  std::string hint_;
  int tabOrder_ = 0;
  std::unique_ptr<ControlPeer> peer_;
  bool handleCreated_ = false;  // a backend without peers (the simulated one) gives none
};

}  // namespace zalvek
