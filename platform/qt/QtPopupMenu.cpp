#include "platform/qt/QtPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <map>

#include "platform/qt/QtText.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"

namespace zalvek {

MenuItem* execQtPopupMenu(PopupMenu& menu, Point at, QWidget* owner) {
  // On the heap: the program may end from inside the menu's loop (the end of the session), and
  // destroying the owner window then deletes the menu with it.
  QPointer<QMenu> qmenu = new QMenu(owner);
  std::map<QAction*, MenuItem*> actions;
  for (MenuItem* item : menu.items()) {
    // Qt reads "&" as the access key the way the caption means it, and an empty caption gives an
    // ordinary item without text. Screen readers get the caption without its "&".
    QAction* action = qmenu->addAction(toQString(item->caption()));
    action->setCheckable(item->checked());
    action->setChecked(item->checked());
    action->setEnabled(item->enabled());
    if (item->isDefault()) {
      // Styles differ in how they mark the default action; bold is what the item is to look like.
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
      qmenu->setDefaultAction(action);
    }
    actions[action] = item;
  }
  // An assistive technology presses an item through its action, which triggers it without
  // ending the menu's loop: the item is chosen all the same, and the menu closes.
  QAction* pressed = nullptr;
  QObject::connect(qmenu, &QMenu::triggered, qmenu, [&pressed, &qmenu](QAction* action) {
    pressed = action;
    qmenu->close();
  });
  QAction* chosen = qmenu->exec(QPoint(at.x, at.y));
  if (chosen == nullptr) chosen = pressed;
  delete qmenu.data();
  auto it = actions.find(chosen);
  return it != actions.end() ? it->second : nullptr;
}

}  // namespace zalvek
