// The Windows program: the main window on real windows and common controls, with the drive
// letters' own volumes.

#include <windows.h>

#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32ControlPeer.h"
#include "platform/win32/Win32DecimalSymbol.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32SingleInstance.h"
#include "toolkit/Application.h"
#include "window/Form1.h"

namespace {

// A later start of the program asks for the running one's window: the window's "Restaurer"
// command, after hiding it first so that a window hidden behind the toolkit's back (by another
// program) comes back too. A window the screen shows already is left as it is, as "Restaurer"
// leaves it (it stays above other windows), rather than laid out again.
void restoreWindow(zalvek::Application& app) {
  app.dispatch([&app] {
    auto* form = dynamic_cast<zalvek::TForm1*>(app.mainForm());
    if (form == nullptr) return;
    const zalvek::Win32ControlPeer* peer = zalvek::Win32ControlPeer::of(form);
    if (peer != nullptr && IsWindowVisible(peer->handle()) && !IsIconic(peer->handle())) return;
    form->hide();
    form->Restaurer1Click(nullptr);
  });
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The program takes no command line; the show command is read from the start information.
  // One program per session: a later start shows the running one's window and ends.
  zalvek::Win32SingleInstance instance(L"org.zalvek.Zalvek");
  if (!instance.claim()) return 0;

  zalvek::Win32Drives drives;
  zalvek::Win32Backend backend(drives, &zalvek::win32DecimalSymbol);
  zalvek::Application app(backend);
  app.setTitle("ZALVEK");
  new zalvek::TForm1(app);
  instance.setOnActivate([&app] { restoreWindow(app); });
  return app.run();
}
