#include "platform/qt/QtPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <map>

#include "platform/qt/QtText.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"

namespace zalvek {

MenuItem* execQtPopupMenu(PopupMenu& menu, Point at, QWidget* owner) {
  QMenu qmenu(owner);
  std::map<QAction*, MenuItem*> actions;
  for (MenuItem* item : menu.items()) {
    QAction* action = qmenu.addAction(toQString(item->caption()));
    action->setCheckable(item->checked());
    action->setChecked(item->checked());
    action->setEnabled(item->enabled());
    if (item->isDefault()) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
    actions[action] = item;
  }
  QAction* chosen = qmenu.exec(QPoint(at.x, at.y));
  auto it = actions.find(chosen);
  return it != actions.end() ? it->second : nullptr;
}

}  // namespace zalvek
