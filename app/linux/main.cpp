// The Linux desktop program: the main window on Qt 6 Widgets, with the mounted filesystems
// behind the drive letters.

#include <malloc.h>
#include <QApplication>
#include <cstdio>
#include <span>

#include "platform/linux/CanberraBell.h"
#include "platform/linux/DecimalSymbol.h"
#include "platform/linux/LinuxDrives.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtCommandLine.h"
#include "platform/qt/QtFontConfigAhead.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtSingleInstance.h"
#include "toolkit/Application.h"
#include "window/Form1.h"

int main(int argc, char** argv) {
  // Before Qt: help, the version and a mistaken line need no display and reach no running
  // program. Qt's own options (-platform, -display, ...) pass on to QApplication.
  const auto line = zalvek::QtCommandLine::parse(
      std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)));
  switch (line.action()) {
    case zalvek::QtCommandLine::Action::Help:
      std::fputs(zalvek::QtCommandLine::usage(), stdout);
      return 0;
    case zalvek::QtCommandLine::Action::Version:
      std::printf("zalvek %s\n", ZALVEK_VERSION);
      return 0;
    case zalvek::QtCommandLine::Action::Error:
      std::fprintf(stderr, "zalvek : %s\n", line.error().c_str());
      std::fputs(zalvek::QtCommandLine::usage(), stderr);
      return 2;
    case zalvek::QtCommandLine::Action::Run:
      break;
  }

  // One allocation arena for all threads. The threads that read fontconfig's configuration and
  // measure the labels at start allocate what the program keeps (the configuration, Qt's font
  // database); in arenas of their own, the pages of what they freed would stay resident after
  // they end. Past the start the threads allocate little, and seldom at the same moment.
  mallopt(M_ARENA_MAX, 1);

  // Qt hands each repaint of the window to the X server through shared memory and then waits
  // for the server to have read it: two round trips, and wake-ups of two threads, per pass. The
  // window is small; sent in the request, the picture costs less and nothing waits.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  // The window's labels are measured before it first shows (its layout reads their widths), on
  // a thread of the backend that reads the font database while the program is made; fontconfig's
  // configuration, which that reading needs first, is read from now on, while Qt starts.
  const zalvek::QtFontConfigAhead fontConfig;
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zalvek"));
  // The same as the window's caption, so that Qt does not add it to the caption again.
  QApplication::setApplicationDisplayName(QStringLiteral("ZALVEK"));
  QGuiApplication::setDesktopFileName(QStringLiteral("zalvek"));

  // One program per user: a later start shows the running one's window and ends.
  zalvek::QtSingleInstance instance(
      zalvek::QtSingleInstance::socketPath(QStringLiteral("org.zalvek.Zalvek")));
  if (!instance.claim()) return 0;

  zalvek::LinuxDrives drives;
  zalvek::QtBackend backend(drives, &zalvek::userDecimalSymbol,
                            [&fontConfig] { fontConfig.wait(); });
  // Every clean end (Quitter, a close request, a signal, the end of the session) goes through
  // the backend's end of the process, which takes the socket's file away.
  backend.setAtExit([&instance] { instance.removeSocketFile(); });
  zalvek::CanberraBell soundThemeBell;
  backend.setSoundThemeBell([&soundThemeBell] { soundThemeBell.ring(); });
  zalvek::Application app(backend);
  app.setTitle("ZALVEK");
  // The user's choices come back from here before the window is made.
  zalvek::QtSettingsStore settings(zalvek::QtSettingsStore::userFile());
  app.setSettingsStore(&settings);
  // Made hidden from its design, with its timer armed; run() shows it and runs the loop. The
  // program ends through the application's shutdown (exit code 0), which does not come back here.
  new zalvek::TForm1(app);
  instance.setOnActivate([&app] { zalvek::TForm1::showForLaterStart(app); });
  return app.run();
}
