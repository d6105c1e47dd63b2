// The Windows program: the main window on real windows and common controls, with the drive
// letters' own volumes.

#include <windows.h>

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32DecimalSymbol.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32SettingsStore.h"
#include "platform/win32/Win32SingleInstance.h"
#include "toolkit/Application.h"
#include "window/Form1.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The program takes no command line; the show command is read from the start information.
  // One program per session: a later start shows the running one's window and ends.
  zalvek::Win32SingleInstance instance(L"org.zalvek.Zalvek");
  if (!instance.claim()) return 0;

  zalvek::Win32Drives drives;
  zalvek::Win32Backend backend(drives, &zalvek::win32DecimalSymbol);
  zalvek::Application app(backend);
  app.setTitle("ZALVEK");
  // The user's choices come back from HKEY_CURRENT_USER\Software\Zalvek before the window is
  // made.
  zalvek::Win32SettingsStore settings;
  app.setSettingsStore(&settings);
  new zalvek::TForm1(app);
  instance.setOnActivate([&app] { zalvek::TForm1::showForLaterStart(app); });
  return app.run();
}
