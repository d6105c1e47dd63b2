// The Linux desktop program: the main window on Qt 6 Widgets, with the mounted filesystems
// behind the drive letters.

#include <QApplication>

#include "platform/linux/DecimalSymbol.h"
#include "platform/linux/LinuxDrives.h"
#include "platform/qt/QtBackend.h"
#include "toolkit/Application.h"
#include "window/Form1.h"

int main(int argc, char** argv) {
  // Qt's own command-line options (-display, -platform, ...) are taken here; the program itself
  // has none.
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zalvek"));
  // The same as the window's caption, so that Qt does not add it to the caption again.
  QApplication::setApplicationDisplayName(QStringLiteral("ZALVEK"));
  QGuiApplication::setDesktopFileName(QStringLiteral("zalvek"));

  zalvek::LinuxDrives drives;
  zalvek::QtBackend backend(drives, &zalvek::userDecimalSymbol);
  zalvek::Application app(backend);
  app.setTitle("ZALVEK");
  // Made hidden from its design, with its timer armed; run() shows it and runs the loop. The
  // program ends through the application's shutdown (exit code 0), which does not come back here.
  new zalvek::TForm1(app);
  return app.run();
}
