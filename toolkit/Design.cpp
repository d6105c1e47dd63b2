/*
 * Builds a form's components from design data. loadDesign sets the form's own values, then passes
 * the items in list order to createItem, which makes the component with the form as owner, applies
 * its values and binds its handler by name. Names are looked up among the components the form
 * already has, so a parent or popup menu must stand before the items that refer to it. An unknown
 * name throws Fault, and nothing here removes the components made before it.
 */
#include "toolkit/Design.h"

#include "toolkit/Fault.h"
#include "toolkit/ImageList.h"
#include "toolkit/Label.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/Timer.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TrackBar.h"

namespace zalvek {

// An empty name gives an empty handler, which raiseEvent skips; a name the map lacks throws, so a
// misspelt binding shows at load time instead of leaving an event silent.
NotifyEvent designHandler(const HandlerMap& handlers, const std::string& name) {
  if (name.empty()) return {};
  auto it = handlers.find(name);
  if (it == handlers.end()) throw Fault("Gestionnaire inconnu : " + name);
  return it->second;
}

namespace {

void placeControl(Form& form, Control& c, const DesignItem& item) {
  Control* parent = &form;
  if (!item.parent.empty()) {
    // The cast gives null both for an unknown name and for a component that is not a Control, such
    // as an ImageList, so both end in the same fault.
    parent = dynamic_cast<Control*>(form.findComponent(item.parent));
    if (parent == nullptr) throw Fault("Parent inconnu : " + item.parent);
  }
  c.setParent(parent);
  // Without a font of its own the item copies the one its parent has at this moment, which is why
  // loadDesign sets the form's font before creating items.
  c.setFont(item.font ? *item.font : parent->font());
  c.setBounds(item.left, item.top, item.width, item.height);
  c.setAlign(item.align);
  c.setAccessibleName(item.accessibleName);
  c.setTabOrder(item.tabOrder);
}

void createItem(Form& form, const DesignItem& item, const HandlerMap& handlers,
                const ClassMap& classes) {
  using Kind = DesignItem::Kind;
  switch (item.kind) {
    case Kind::Label: {
      auto* l = new Label(&form, item.name);
      placeControl(form, *l, item);
      l->setAutoSize(item.autoSize);
      l->setText(item.text);
      l->setTextColour(item.textColour);
      break;
    }
    case Kind::ProgressBar: {
      auto* b = new ProgressBar(&form, item.name);
      placeControl(form, *b, item);
      b->setRange(item.min, item.max);
      b->setPosition(item.position);
      break;
    }
    case Kind::TrackBar: {
      auto* t = new TrackBar(&form, item.name);
      placeControl(form, *t, item);
      t->setRange(item.min, item.max);
      t->setPosition(item.position);
      t->setSteps(item.lineSize, item.pageSize);
      // Bound last, so that setting the range and position above cannot run the form's handler
      // during loading.
      t->setOnChange(designHandler(handlers, item.onEvent));
      break;
    }
    case Kind::CheckBox: {
      auto* c = new CheckBox(&form, item.name);
      placeControl(form, *c, item);
      c->setCaption(item.text);
      c->setState(item.state);
      break;
    }
    case Kind::ToolBar: {
      auto* t = new ToolBar(&form, item.name);
      placeControl(form, *t, item);
      t->setButtonHeight(item.buttonHeight);
      break;
    }
    case Kind::ImageList: {
      auto* list = new ImageList(&form, item.name);
      list->setSize(item.width, item.height);
      for (const Picture& p : item.pictures) list->add(p);
      break;
    }
    case Kind::PopupMenu:
      // The pointer is not kept: menu items and loadDesign find the menu again by its name through
      // the form.
      new PopupMenu(&form, item.name);
      break;
    case Kind::MenuItem: {
      // The constructor below appends the item to this menu, so the order of the items in the
      // design is their order in the menu.
      auto* menu = dynamic_cast<PopupMenu*>(form.findComponent(item.parent));
      if (menu == nullptr) throw Fault("Menu inconnu : " + item.parent);
      auto* m = new MenuItem(&form, item.name, *menu);
      m->setCaption(item.text);
      m->setChecked(item.checked);
      m->setDefault(item.isDefault);
      m->setEnabled(item.enabled);
      m->setOnClick(designHandler(handlers, item.onEvent));
      break;
    }
    case Kind::Custom: {
      auto reader = classes.find(item.className);
      if (reader == classes.end()) throw Fault("Classe inconnue : " + item.className);
      reader->second(form, item, handlers);
      break;
    }
    case Kind::Timer: {
      auto* t = new Timer(&form, item.name);
      // Interval and switch first, handler last: the timer is armed once, with its design values.
      t->setInterval(item.interval);
      t->setEnabled(item.enabled);
      t->setOnTimer(designHandler(handlers, item.onEvent));
      break;
    }
  }
}

}  // namespace

void loadDesign(Form& form, const FormDesign& design, const HandlerMap& handlers,
                const ClassMap& classes) {
  form.setCaption(design.caption);
  form.setFont(design.font);
  form.setBounds(design.left, design.top, design.width, design.height);
  form.setPosition(design.position);
  form.setStayOnTop(design.stayOnTop);
  form.setOnShow(designHandler(handlers, design.onShow));
  form.setIconImages(design.icon);
  for (const DesignItem& item : design.items) createItem(form, item, handlers, classes);
  if (!design.popupMenu.empty()) {
    // Resolved after the loop because the menu is itself one of the items.
    auto* menu = dynamic_cast<PopupMenu*>(form.findComponent(design.popupMenu));
    if (menu == nullptr) throw Fault("Menu inconnu : " + design.popupMenu);
    form.setPopupMenu(menu);
  }
}

}  // namespace zalvek
