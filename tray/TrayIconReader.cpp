/*
 * Builds a tray icon from one design entry by matching each stored property name to a writer,
 * converting the value on the way. Handler and menu names are resolved through the handler map and
 * the form.
 */
#include "tray/TrayIconReader.h"

#include "toolkit/PopupMenu.h"
#include "tray/TrayIcon.h"

namespace zalvek {

void readTrayIcon(Form& form, const DesignItem& item, const HandlerMap& handlers) {
  auto* tray = new TTrayIcon(&form, item.name);
  for (const DesignProperty& p : item.properties) {
    if (p.name == "Active") {
      tray->setActive(designValue<bool>(item, p));
    } else if (p.name == "ShowDesigning") {
      tray->setShowDesigning(designValue<bool>(item, p));
    } else if (p.name == "Icon") {
      // If Active came earlier, the icon may already be showing without this picture; a Hint
      // stored after it makes the shell take both.
      tray->icon().setImages(designValue<std::vector<Picture>>(item, p));
    } else if (p.name == "Hint") {
      tray->setHint(designValue<std::string>(item, p));
    } else if (p.name == "OnClick") {
      tray->setOnClick(designHandler(handlers, designValue<std::string>(item, p)));
    } else if (p.name == "OnDblClick") {
      tray->setOnDblClick(designHandler(handlers, designValue<std::string>(item, p)));
    } else if (p.name == "PopupMenu") {
      tray->setPopupMenu(designComponent<PopupMenu>(form, designValue<std::string>(item, p)));
    } else {
      // An unknown name stops the reading instead of being skipped.
      throw Fault("Propriété inconnue : " + item.name + "." + p.name);
    }
  }
}

}  // namespace zalvek
