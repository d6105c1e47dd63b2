#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/CheckBox.h"
#include "toolkit/Colour.h"
#include "toolkit/Event.h"
#include "toolkit/Fault.h"
#include "toolkit/Font.h"
#include "toolkit/Form.h"
#include "toolkit/Picture.h"

namespace zalvek {

// A property of a component whose class the loader does not know itself, as the design stores
// it: a switch, a text (also the name of a handler or of another component), or picture data.
struct DesignProperty {
  std::string name;
  std::variant<bool, std::string, std::vector<Picture>> value;
};

// A window's design as data: the form's own values and its components in creation order. The
// loader creates each component, sets its values and binds its events to the form's handlers by
// name, the way a form file is read.
struct DesignItem {
  enum class Kind { Label, ProgressBar, TrackBar, CheckBox, ToolBar, Timer, ImageList, PopupMenu, MenuItem, Custom };

  Kind kind = Kind::Label;
  std::string name;
  std::string parent;  // empty: the form itself; for a menu item, its popup menu
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string text;  // label text, check box caption, menu item caption
  std::optional<Font> font;  // none: the parent's font
  Colour textColour = colours::windowText;
  bool autoSize = true;
  int min = 0;
  int max = 100;
  int position = 0;
  int lineSize = 1;
  int pageSize = 2;
  CheckState state = CheckState::Unchecked;
  int buttonHeight = 0;
  Control::Align align = Control::Align::None;
  unsigned interval = 1000;
  bool enabled = true;
  bool checked = false;      // menu item
  bool isDefault = false;    // menu item
  std::string accessibleName;
  int tabOrder = 0;
  std::vector<Picture> pictures;  // image list pictures, each width x height
  std::string onEvent;  // the handler bound to the component's event (OnTimer, OnChange, OnClick)
  // Kind::Custom: the class, read by the reader the loader is given for it, and its properties
  // in their stored order.
  std::string className;
  std::vector<DesignProperty> properties;
};

struct FormDesign {
  std::string caption;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  FormPosition position = FormPosition::Designed;
  bool stayOnTop = false;
  Font font;
  std::string onShow;
  std::string popupMenu;  // the window's menu, one of its items
  std::vector<Picture> icon;  // the window's icon, all its sizes
  std::vector<DesignItem> items;
};

using HandlerMap = std::map<std::string, NotifyEvent, std::less<>>;

// Makes a component of a class that lives above the class library (owned by the form) and
// applies the item's properties in their stored order, as the class itself applies them.
using ComponentReader =
    std::function<void(Form& form, const DesignItem& item, const HandlerMap& handlers)>;
using ClassMap = std::map<std::string, ComponentReader, std::less<>>;

// Applies the design to a form that has no components yet. A handler name that the map does not
// hold, or a class that `classes` does not, is a fault: the design and the form class are out of
// step.
void loadDesign(Form& form, const FormDesign& design, const HandlerMap& handlers,
                const ClassMap& classes = {});

// For readers: the handler a design names (none for an empty name).
NotifyEvent designHandler(const HandlerMap& handlers, const std::string& name);

// For readers: the form's component of that name and class.
template <class T>
T* designComponent(const Form& form, const std::string& name) {
  auto* c = dynamic_cast<T*>(form.findComponent(name));
  if (c == nullptr) throw Fault("Composant inconnu : " + name);
  return c;
}

// For readers: a property's value, of the type the class expects.
template <class T>
const T& designValue(const DesignItem& item, const DesignProperty& property) {
  const T* value = std::get_if<T>(&property.value);
  if (value == nullptr) throw Fault("Valeur incorrecte : " + item.name + "." + property.name);
  return *value;
}

}  // namespace zalvek
