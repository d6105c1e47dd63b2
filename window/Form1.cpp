#include "window/Form1.h"

#include <string>

#include "resources/Form1Design.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Fault.h"
#include "toolkit/ImageList.h"
#include "toolkit/Label.h"
#include "toolkit/MenuItem.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/Timer.h"
#include "toolkit/ToolBar.h"
#include "toolkit/TrackBar.h"
#include "tray/TrayIcon.h"
#include "tray/TrayIconReader.h"
#include "window/SavedChoices.h"

namespace zalvek {

TForm1::TForm1(Application& app) : Form(&app, "Form1") {
  loadDesign(*this, form1Design(),
             {
                 {"FormShow", [this](Component* s) { FormShow(s); }},
                 {"Timer1Timer", [this](Component* s) { Timer1Timer(s); }},
                 {"TrackBar1Change", [this](Component* s) { TrackBar1Change(s); }},
                 {"Restaurer1Click", [this](Component* s) { Restaurer1Click(s); }},
                 {"Rduire1Click", [this](Component* s) { Rduire1Click(s); }},
                 {"Activer1Click", [this](Component* s) { Activer1Click(s); }},
                 {"Quitter1Click", [this](Component* s) { Quitter1Click(s); }},
                 {"Aproposde1Click", [this](Component* s) { Aproposde1Click(s); }},
             },
             {{"TTrayIcon", &readTrayIcon}});
  Timer1 = designed<Timer>("Timer1");
  ToolBar1 = designed<ToolBar>("ToolBar1");
  CheckBox1 = designed<CheckBox>("CheckBox1");
  TrackBar1 = designed<TrackBar>("TrackBar1");
  Label84 = designed<Label>("Label84");
  ImageList1 = designed<ImageList>("ImageList1");
  PopupMenu1 = designed<PopupMenu>("PopupMenu1");
  Activer1 = designed<MenuItem>("Activer1");
  TrayIcon1 = designed<TTrayIcon>("TrayIcon1");
  scaleTo(app.backend().screenDpi());
  if (SettingsStore* store = app.settingsStore()) {
    choices = new SavedChoices(this, *store, {*this, *TrackBar1, *Label84, *CheckBox1});
  }
}

TForm1::~TForm1() {
  // Every clean end comes here first, with the window and its controls still whole.
  if (choices != nullptr) choices->flush();
}

template <class T>
T* TForm1::designed(const std::string& name) {
  auto* c = dynamic_cast<T*>(findComponent(name));
  if (c == nullptr) throw Fault("Composant absent de la fiche : " + name);
  return c;
}

// A row table entry takes the control of that name; a name that matches nothing keeps what the
// entry held, and an entry that never held a control is a fault, not a crash.
template <class T>
T* TForm1::fillEntry(T*& entry, const std::string& name) {
  if (auto* c = dynamic_cast<T*>(findComponent(name))) entry = c;
  if (entry == nullptr) throw Fault("Composant absent de la fiche : " + name);
  return entry;
}

void TForm1::FormShow(Component*) {
  const Control* lettersHeader = designed<Control>("Label79");
  const Control* barsHeader = designed<Control>("Label80");
  const Control* commentsHeader = designed<Control>("Label81");

  for (int i = 1; i <= RowTable::rows; ++i) {
    ProgressBar& bar = *fillEntry(rows.RowBars[i], "ProgressBar" + std::to_string(i));
    bar.setBounds(barsHeader->left(), bar.height() * i + 2, barsHeader->width(), bar.height());
    bar.setMax(100);
    bar.setColour(colours::black);
  }
  ProgressBar& last = *rows.RowBars[RowTable::rows];
  setClientHeight(last.top() + last.height() + 10 + ToolBar1->height());

  for (int k = 1; k <= 3 * RowTable::rows; ++k) {
    fillEntry(rows.RowLabels[k], "Label" + std::to_string(k));
  }
  for (int i = 1; i <= RowTable::rows; ++i) {
    const ProgressBar& bar = *rows.RowBars[i];
    Label& letter = *rows.letterLabel(i);
    Label& rate = *rows.rateLabel(i);
    Label& comment = *rows.commentLabel(i);
    letter.setText(std::string(1, static_cast<char>('@' + i)));
    letter.setBounds(lettersHeader->left(), bar.top(), letter.width(), letter.height());
    rate.setBounds(bar.left() + bar.width() + 10, bar.top(), rate.width(), rate.height());
    comment.setBounds(commentsHeader->left(), rate.top(), comment.width(), comment.height());
    rate.setText("inconnu");
    comment.setText("inconnu");
  }
}

void TForm1::Timer1Timer(Component*) {
  // A fault that ends the pass goes to the error box, one at a time while passes go on inside
  // it: the timer's tick is a recurring event (toolkit/Event.h).
  Application& app = *application();
  ScanPass({app, app.backend().drives(), rows, *Timer1, *TrackBar1, *CheckBox1, Threshold, *this,
            *ImageList1, *TrayIcon1, trends})
      .run();
}

void TForm1::TrackBar1Change(Component*) {
  Threshold = TrackBar1->position();
  Label84->setText(std::to_string(Threshold));
  if (choices != nullptr) choices->changed();
}

void TForm1::Restaurer1Click(Component*) {
  Application& app = *application();
  // After a minimized start the window has never been shown: it comes as from the task bar.
  if (app.minimized()) {
    app.restore();
    return;
  }
  // Minimized for want of a notification area, the window is still shown: back without layout.
  if (windowState() == WindowState::Minimized) setWindowState(WindowState::Normal);
  show();
}

void TForm1::showForLaterStart(Application& app) {
  app.dispatch([&app] {
    if (auto* form = dynamic_cast<TForm1*>(app.mainForm())) form->Restaurer1Click(nullptr);
  });
}

void TForm1::Rduire1Click(Component*) {
  if (!visible()) return;
  // Hidden, the window comes back only through the tray icon; with no notification area to hold
  // it, the window keeps its task-bar entry instead.
  if (backend()->notificationAreaAvailable()) {
    hide();
  } else {
    setWindowState(WindowState::Minimized);
  }
}

void TForm1::Activer1Click(Component*) {
  const bool resume = !Timer1->enabled();
  try {
    Timer1->setEnabled(resume);
  } catch (const Fault&) {
    // No timer to be had: monitoring stays paused, and the check mark says so.
    Timer1->setEnabled(false);
    throw;
  }
  Activer1->setChecked(!Activer1->checked());
  // The trends measure free space over passes that follow one another.
  if (!resume) trends.clear();
}

void TForm1::Quitter1Click(Component*) {
  application()->shutdown(0);
}

void TForm1::Aproposde1Click(Component*) {
  Application& app = *application();
  app.backend().messageBox(
      {aboutText(), app.title(), MessageBoxIcon::Information, MessageBoxButtons::Ok});
}

std::string TForm1::aboutText() {
  return std::string("Zalvek, version ") + ZALVEK_VERSION +
         "\nSurveille toutes les cinq secondes l'espace libre des disques C: à Z: et alerte "
         "quand l'un d'eux passe sous le seuil choisi.";
}

}  // namespace zalvek
