// Starts a program and prints how long it took, from the exec to its window mapped and to the
// first drawing in its window, in milliseconds; then ends it. A mapped window is not yet seen:
// until the program draws into it the screen shows what was there before (a compositing window
// manager shows nothing of it), so the drawing is when the user sees the window. The watch learns
// of both from the X server (a MapNotify on the root window, for the window or the frame a window
// manager put round it; a DamageNotify of the window), so nothing polls the display and takes the
// processor from the starting program while it waits.
//   zalvek_map_watch program [args...]      (DISPLAY set; prints "12.3 20.1")
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

// A window gone before the watch asked about it, or one that takes no drawing (input-only), is
// no fault of the watch.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The process that made the window (_NET_WM_PID), or 0.
long windowPid(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// Whether the window, or a window inside it (a frame holds the client), belongs to the process.
bool belongsTo(Display* display, Window window, long pid, int depth) {
  if (windowPid(display, window) == pid) return true;
  if (depth == 0) return false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) {
    found = belongsTo(display, children[i], pid, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s program [args...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "the display has no DAMAGE extension\n");
    return 2;
  }
  XSetErrorHandler(ignoreErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double mapped = -1, drawn = -1;
  const auto limit = started + std::chrono::seconds(60);
  while ((mapped < 0 || drawn < 0) && std::chrono::steady_clock::now() < limit) {
    if (XPending(display) == 0) {
      pollfd x{ConnectionNumber(display), POLLIN, 0};
      poll(&x, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
      // Watched from its making, before anything can be drawn in it: one report when the
      // first drawing lands.
      XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
    } else if (event.type == damageEvent + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (drawn < 0 && belongsTo(display, damage.drawable, child, 0)) drawn = now;
    } else if (event.type == MapNotify) {
      if (mapped < 0 && belongsTo(display, event.xmap.window, child, 2)) mapped = now;
    }
  }
  const int code = mapped >= 0 && drawn >= 0 ? 0 : 1;
  if (code == 0) {
    std::printf("%.2f %.2f\n", mapped, drawn);
  } else {
    std::fprintf(stderr, "no window mapped and drawn within a minute\n");
  }
  kill(child, SIGTERM);
  // A program held by a dead share ends when the share answers again: not waited for here.
  for (int i = 0; i < 50 && waitpid(child, nullptr, WNOHANG) == 0; ++i) usleep(20'000);
  XCloseDisplay(display);
  return code;
}
