#pragma once

#include <string>

#include "scan/DriveTrends.h"
#include "scan/RowTable.h"
#include "scan/ScanPass.h"
#include "toolkit/Form.h"

namespace zalvek {

class Application;
class CheckBox;
class ImageList;
class MenuItem;
class PopupMenu;
class Label;
class SavedChoices;
class Timer;
class ToolBar;
class TrackBar;
class TTrayIcon;

// The main window: 26 drive rows under three headers, the tool bar with the alert switch and the
// threshold, and the scan timer. Its handlers hold the program's logic.
class TForm1 : public Form {
 public:
  explicit TForm1(Application& app);
  ~TForm1() override;

  // Handlers bound by the design.
  void FormShow(Component* sender);
  void Timer1Timer(Component* sender);
  void TrackBar1Change(Component* sender);
  void Restaurer1Click(Component* sender);
  void Rduire1Click(Component* sender);
  void Activer1Click(Component* sender);
  void Quitter1Click(Component* sender);
  void Aproposde1Click(Component* sender);

  // A later start of the program asks for this window: what "Restaurer" does (a hidden window
  // comes back laid out, a shown one stays as it is), run through the loop as a command is.
  static void showForLaterStart(Application& app);

  // The about box's text: the program's name, its version and what it does.
  static std::string aboutText();

  // The program-wide values the handlers share.
  RowTable rows;
  int Threshold = 0;
  DriveTrends trends;

  Timer* Timer1 = nullptr;
  ToolBar* ToolBar1 = nullptr;
  CheckBox* CheckBox1 = nullptr;
  TrackBar* TrackBar1 = nullptr;
  Label* Label84 = nullptr;
  ImageList* ImageList1 = nullptr;
  PopupMenu* PopupMenu1 = nullptr;
  MenuItem* Activer1 = nullptr;
  TTrayIcon* TrayIcon1 = nullptr;
  // Keeps the user's choices between runs; none when the application has nowhere to keep them.
  SavedChoices* choices = nullptr;

 private:
  template <class T>
  T* designed(const std::string& name);
  template <class T>
  T* fillEntry(T*& entry, const std::string& name);
};

}  // namespace zalvek
