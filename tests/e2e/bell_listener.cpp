// Prints "ready" once it listens, then one line "bell TIME" for every bell the X server rings
// (XKB bell notifications, TIME in the server's milliseconds), so that the end-to-end tests can
// count the program's beeps. Runs until killed.
#include <X11/XKBlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  int opcode = 0;
  int xkbEvent = 0;
  int error = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &xkbEvent, &error, &major, &minor)) {
    std::fprintf(stderr, "the X server has no XKB\n");
    return 1;
  }
  XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  while (true) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != xkbEvent) continue;
    const auto* xkb = reinterpret_cast<const XkbEvent*>(&event);
    if (xkb->any.xkb_type == XkbBellNotify) {
      std::printf("bell %lu\n", static_cast<unsigned long>(xkb->bell.time));
      std::fflush(stdout);
    }
  }
}
