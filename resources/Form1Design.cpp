/*
 * Builds the main window's design once, as a FormDesign with an ordered list of items.
 * makeDesign() sets the form's own properties, then appends the labels, progress bars, tool bar
 * and its controls, popup menu, tray icon, images and timer. Items refer to one another and to
 * event handlers by name, as in parent, popupMenu and onEvent, so a name must be changed at every
 * mention.
 */
#include "resources/Form1Design.h"

#include <optional>
#include <string>
#include <vector>

#include "resources/pictures/Pictures.h"

namespace zalvek {
namespace {

using Kind = DesignItem::Kind;

const Font windowFont{"MS Sans Serif", 13, false, false};
const Font rowFont{"MS Sans Serif", 12, false, false};
const Font headerFont{"MS Sans Serif", 13, true, true};

Picture toPicture(const pictures::Picture& p) {
  return {p.width, p.height, {p.pixels.begin(), p.pixels.end()}};
}

// '@' comes just before 'A' in ASCII, so row 1 gives "A:" and row 26 gives "Z:". A row outside 1
// to 26 gives no letter of the alphabet.
std::string letterOf(int row) { return std::string(1, static_cast<char>('@' + row)) + ":"; }

// Derives the row from the label's number, which runs through the 26 rows three times. Label 27
// gives (27 - 1) % 26 + 1 = 1 and so a top of 16 * 1 + 2 = 18, the same as labels 1 and 53.
DesignItem rowLabel(int number, Colour textColour, std::string accessibleName) {
  DesignItem d;
  d.kind = Kind::Label;
  d.name = "Label" + std::to_string(number);
  d.left = 8;
  d.top = 16 * ((number - 1) % 26 + 1) + 2;
  d.width = 37;
  d.height = 13;
  d.text = "disque1";
  d.font = rowFont;
  d.textColour = textColour;
  d.accessibleName = std::move(accessibleName);
  return d;
}

// A fixed-text label: the column headers and the words of the tool bar's phrase.
DesignItem textLabel(int number, std::string parent, int left, int top, int width,
                     std::string text, std::optional<Font> font = std::nullopt) {
  DesignItem d;
  d.kind = Kind::Label;
  d.name = "Label" + std::to_string(number);
  d.parent = std::move(parent);
  d.left = left;
  d.top = top;
  d.width = width;
  d.height = 16;
  d.text = std::move(text);
  d.font = std::move(font);
  return d;
}

FormDesign makeDesign() {
  FormDesign f;
  f.caption = "ZALVEK";
  f.left = 142;
  f.top = 95;
  f.width = 745;
  f.height = 575;
  f.position = FormPosition::ScreenCenter;
  f.stayOnTop = true;
  f.font = windowFont;
  f.onShow = "FormShow";
  // Held in a variable because the tray icon's Icon property takes the same two pictures.
  const std::vector<Picture> programIcon = {toPicture(pictures::programIcon32()),
                                            toPicture(pictures::programIcon16())};
  f.icon = programIcon;

  auto& items = f.items;
  // Makes Label1 to Label26. The next two loops add 26 and 52 to the row for Label27 to Label52
  // and Label53 to Label78, so the column headers start at 79.
  for (int i = 1; i <= 26; ++i) {
    items.push_back(rowLabel(i, colours::windowText, "Unité " + letterOf(i)));
  }
  for (int i = 1; i <= 26; ++i) {
    items.push_back(rowLabel(26 + i, colours::green, letterOf(i) + " espace libre"));
  }
  for (int i = 1; i <= 26; ++i) {
    items.push_back(rowLabel(52 + i, colours::green, letterOf(i) + " commentaire"));
  }
  for (int i = 1; i <= 26; ++i) {
    DesignItem d;
    d.kind = Kind::ProgressBar;
    d.name = "ProgressBar" + std::to_string(i);
    d.left = 56;
    // The same formula as in rowLabel(), so bar i stands level with label i: row 26 is at 418 for
    // both. The height equals the distance between rows, so neighbouring bars touch without
    // overlapping.
    d.top = 16 * i + 2;
    d.width = 109;
    d.height = 16;
    d.min = 0;
    d.max = 100;
    d.accessibleName = letterOf(i) + " taux d'occupation";
    items.push_back(d);
  }
  items.push_back(textLabel(79, "", 8, 0, 40, "Unité", headerFont));
  items.push_back(textLabel(80, "", 56, 0, 129, "taux d'occupation", headerFont));
  items.push_back(textLabel(81, "", 260, 0, 100, "Commentaire", headerFont));

  // No left, top or width is set, as the bar is aligned to the bottom edge. It is added before the
  // controls that name it as their parent.
  DesignItem bar;
  bar.kind = Kind::ToolBar;
  bar.name = "ToolBar1";
  bar.height = 24;
  bar.buttonHeight = 16;
  bar.align = Control::Align::Bottom;
  items.push_back(bar);

  DesignItem check;
  check.kind = Kind::CheckBox;
  check.name = "CheckBox1";
  check.parent = "ToolBar1";
  check.left = 0;
  check.top = 2;
  check.width = 97;
  check.height = 16;
  check.text = "Alerte active";
  check.state = CheckState::Checked;
  check.tabOrder = 1;  // after the track bar
  items.push_back(check);

  DesignItem track;
  track.kind = Kind::TrackBar;
  track.name = "TrackBar1";
  track.parent = "ToolBar1";
  // The bar's controls join edge to edge, so a changed width moves all that follow: the check box
  // ends at 97, the track bar at 97 + 260 = 357, and the labels after it at 383, 390 and 545.
  track.left = 97;
  track.top = 0;
  track.width = 260;
  track.height = 22;
  track.min = 0;
  track.max = 100;
  track.position = 5;
  track.lineSize = 10;
  track.pageSize = 2;
  track.accessibleName = "Seuil d'alerte en % libre";
  track.tabOrder = 0;
  track.onEvent = "TrackBar1Change";
  items.push_back(track);

  items.push_back(textLabel(82, "ToolBar1", 357, 2, 26, "    à  "));
  // The text repeats the track bar's starting position, 5, so the two are changed together.
  // Label84 comes before Label83 because it stands to its left.
  items.push_back(textLabel(84, "ToolBar1", 383, 2, 7, "5"));
  items.push_back(textLabel(83, "ToolBar1", 390, 2, 155, "  % libre    "));

  DesignItem menu;
  menu.kind = Kind::PopupMenu;
  menu.name = "PopupMenu1";
  items.push_back(menu);
  f.popupMenu = "PopupMenu1";
  const struct {
    const char* name;
    const char* caption;
    bool checked;
    bool isDefault;
    const char* onClick;
  } menuItems[] = {
      {"Restaurer1", "Restaurer", false, false, "Restaurer1Click"},
      {"Rduire1", "Réduire", false, false, "Rduire1Click"},
      {"Activer1", "Activer", true, true, "Activer1Click"},
      {"N1", "", false, false, ""},
      {"Quitter1", "&Quitter", false, false, "Quitter1Click"},
      {"Aproposde1", "A propos de...", false, false, "Aproposde1Click"},
  };
  // The items are appended in the table's order, each with the menu as its parent.
  for (const auto& m : menuItems) {
    DesignItem d;
    d.kind = Kind::MenuItem;
    d.name = m.name;
    d.parent = "PopupMenu1";
    d.text = m.caption;
    d.checked = m.checked;
    d.isDefault = m.isDefault;
    d.onEvent = m.onClick;
    items.push_back(d);
  }

  // After the menu it refers to, so that it is destroyed before the menu.
  DesignItem tray;
  tray.kind = Kind::Custom;
  tray.className = "TTrayIcon";
  tray.name = "TrayIcon1";
  // OnDblClick names the same handler as the form's onShow, and PopupMenu the same menu as the
  // form's popupMenu.
  tray.properties = {
      {"Active", true},
      {"ShowDesigning", true},
      {"Icon", programIcon},
      {"Hint", std::string("Zalvek disques actif")},
      {"OnDblClick", std::string("FormShow")},
      {"PopupMenu", std::string("PopupMenu1")},
  };
  items.push_back(tray);

  DesignItem images;
  images.kind = Kind::ImageList;
  images.name = "ImageList1";
  images.width = 16;
  images.height = 16;
  // The order gives each picture its index: 0 is normalPicture and 1 is alertPicture.
  // imageListPicture() throws for an index past the count.
  for (int i = 0; i < pictures::imageListCount; ++i) {
    images.pictures.push_back(toPicture(pictures::imageListPicture(i)));
  }
  items.push_back(images);

  DesignItem timer;
  timer.kind = Kind::Timer;
  timer.name = "Timer1";
  timer.interval = 1;
  timer.enabled = true;
  timer.onEvent = "Timer1Timer";
  items.push_back(timer);
  return f;
}

}  // namespace

// The design is built at the first call and kept until the program ends, so callers may hold the
// reference. The language runs a static local's initialization once, even when several threads
// call together.
const FormDesign& form1Design() {
  static const FormDesign design = makeDesign();
  return design;
}

}  // namespace zalvek
