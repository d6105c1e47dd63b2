#pragma once

#include <string_view>

#include "scan/Measurement.h"
#include "scan/RowTable.h"
#include "toolkit/Icon.h"

namespace zalvek {

class Application;
class CheckBox;
class DriveQueries;
class DriveTrends;
class Form;
class ImageList;
class TTrayIcon;
class Timer;
class TrackBar;

// What a pass reads and writes outside the rows.
struct ScanContext {
  Application& app;  // decimal separator
  DriveQueries& drives;
  RowTable& rows;
  Timer& timer;        // Timer1
  TrackBar& trackBar;  // TrackBar1
  CheckBox& checkBox;  // CheckBox1
  int& Threshold;
  Form& window;         // Form1, whose icon shows the alert
  ImageList& images;    // ImageList1: picture 0 normal, 1 alert
  TTrayIcon& trayIcon;  // TrayIcon1
  DriveTrends& trends;  // each row's recent free space, kept from pass to pass
};

// One visit of drives C: to Z:, bringing each row up to date. A fault that escapes run() ends the
// pass where it stands.
class ScanPass {
 public:
  static constexpr unsigned intervalMs = 5000;
  static constexpr int firstRow = 3;  // C:
  static constexpr int normalPicture = 0;
  static constexpr int alertPicture = 1;

  explicit ScanPass(ScanContext context) : ctx_(context) {}

  void run();

  bool alertRaised() const { return AlertRaised_; }

 private:
  void visitDrive(int row);
  // False when the row came out broken ("pas de disque").
  bool presentRow(int row);
  void brokenRow(int row);

  // The steps that build the row's texts and apply the alert rules.
  void sizeAndKindText(int row);
  void rateText(int row);
  void volumeLabelText(int row);
  void coloursAndAlert(int row);
  // The row's hint and accessible description say its drive's trend; the row's texts stay.
  void showTrend(int row, bool measured);
  void appendToComment(int row, std::string_view piece);
  void showPicture(int index);

  ScanContext ctx_;
  Measurement m_;
  bool AlertRaised_ = false;
  // The image list's picture on its way to the window; it makes no native icon of its own.
  Icon picture_;
};

}  // namespace zalvek
