"""End-to-end tests of one program per user: the real zalvek started again while it runs, on X11
(Xvfb with openbox) and on Wayland (weston, headless), with a session bus and without one.

Usage: single_instance_test.py --program PATH --out DIR CASE
  x11-bus, wayland-bus      the session has a bus, with a StatusNotifierWatcher on it: the tray
                            icon goes there and "Réduire" hides the window
  x11-nobus, wayland-nobus  the program finds no session bus (the accessibility bus is given to
                            it directly) and no notification area: "Réduire" minimizes the window
In every case: two starts at the same moment leave one program; a start while it runs shows its
window and ends with 0; after a crash a start runs and serves the next one; SIGTERM ends the
program with 0 and leaves no file in the runtime directory.
Needs root (a private PID namespace); skips with exit code 77 otherwise.
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Desktop, run_cases, wait_for  # noqa: E402
import tray_test  # noqa: E402
import wayland_session  # noqa: E402

APP_ID = "org.zalvek.Zalvek"
START_WAIT = 60  # seconds; a loaded CI machine may be slow to start the program
MENU_WAIT = 10   # seconds for the window's menu to open on a right click
CASES = ["x11-bus", "x11-nobus", "wayland-bus", "wayland-nobus"]


class X11:
    """The program's window on Xvfb, driven with xdotool."""

    def __init__(self, desktop):
        self.desktop = desktop

    def window(self):
        return self.desktop.window_id()

    def shown(self, window):
        out = subprocess.run(["xwininfo", "-display", self.desktop.display, "-id", window],
                             env=self.desktop.env, capture_output=True, text=True,
                             timeout=30).stdout
        return "IsViewable" in out

    def visible_windows(self):
        """The program's visible top-level windows: its main window, and its menu while open."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "zalvek"],
                             env=self.desktop.env, capture_output=True, text=True,
                             timeout=30).stdout
        return set(out.split())

    def hide(self, window):
        """"Réduire", the menu's second item, chosen with the keyboard after a right click on
        the window, as a user does."""
        before = self.visible_windows()
        x, y, w, h = self.desktop.frame_geometry(window)
        self.desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click",
                             "3")
        wait_for("the window's menu", lambda: self.visible_windows() - before, timeout=MENU_WAIT)
        self.desktop.key("Down", "Down", "Return")
        return True


class Wayland:
    """The program's window on weston, seen in weston's scene graph. weston's headless backend
    has no input devices: the menu is opened through the tray icon's StatusNotifierItem and its
    item chosen through the accessibility bus, as an assistive technology does."""

    def __init__(self, desktop, tray):
        self.desktop = desktop
        self.tray = tray

    def window(self):
        # The same window for as long as the program runs: it has one.
        return "ZALVEK" if self.desktop.shown() else None

    def shown(self, window):
        return self.desktop.shown(window) is not None

    def hide(self, window):
        if not self.tray:
            return False  # no notification area, and no input to open the menu otherwise
        bus = tray_test.Bus(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        item = wait_for("the program's tray item", lambda: tray_test.item_of(bus),
                        timeout=START_WAIT)
        wayland_session.choose_in_tray_menu(self.desktop, bus, item, "Réduire")
        return True


def program_env(desktop, bus):
    env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
    if not bus:
        address = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                                  "--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.a11y.Bus.GetAddress"], env=desktop.env, check=True,
                                 capture_output=True, text=True, timeout=30).stdout.strip()
        env["AT_SPI_BUS_ADDRESS"] = address
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(desktop.workdir, "no-bus")
    return env


def runtime_files(desktop):
    return sorted(os.listdir(desktop.env["XDG_RUNTIME_DIR"]))


def socket_path(desktop):
    return os.path.join(desktop.env["XDG_RUNTIME_DIR"], APP_ID + ".socket")


def ends_with_zero(proc, what):
    try:
        code = proc.wait(timeout=START_WAIT)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{what} did not end within {START_WAIT} s")
    assert code == 0, f"{what} ended with {code}"


def run_case(desktop, screen, program, out, case, bus):
    if bus:
        tray_test.start_watcher(desktop, "watcher")
    env = program_env(desktop, bus)
    before = runtime_files(desktop)

    # Two starts at the same moment: one runs, the other ends with 0.
    starts = [desktop.run_program(program, env, name=f"zalvek-{n}") for n in ("a", "b")]
    ended = wait_for("one of two starts to end",
                     lambda: [p for p in starts if p.poll() is not None], timeout=START_WAIT)
    assert len(ended) == 1, "both starts ended"
    assert ended[0].returncode == 0, f"the second start ended with {ended[0].returncode}"
    running = next(p for p in starts if p is not ended[0])

    def window():
        assert running.poll() is None, f"the running program ended with {running.returncode}"
        return screen.window()
    window = wait_for("the window", window, timeout=START_WAIT)
    assert os.path.exists(socket_path(desktop)), "no socket in the runtime directory"

    # Started again while its window is hidden (or, where nothing can hide it, shown): the
    # window shows, the new start ends with 0.
    if screen.hide(window):
        wait_for("the window to be hidden", lambda: not screen.shown(window), timeout=30)
    ends_with_zero(desktop.run_program(program, env, name="zalvek-again"),
                   "the start while running")
    wait_for("the window to be shown again", lambda: screen.shown(window), timeout=START_WAIT)
    assert screen.window() == window, "another window was shown"
    assert running.poll() is None, "the running program ended"
    desktop.screenshot(os.path.join(out, f"e2e-single-{case}.png"))

    # A crashed program does not hold the session: its socket file is left, a new start runs
    # and is the one from then on.
    os.kill(running.pid, signal.SIGKILL)
    running.wait(timeout=30)
    wait_for("the window to go", lambda: screen.window() is None, timeout=30)
    assert os.path.exists(socket_path(desktop)), "the crashed program's socket file went"
    fresh = desktop.run_program(program, env, name="zalvek-fresh")
    wait_for("the new program's window", screen.window, timeout=START_WAIT)
    time.sleep(1)
    assert fresh.poll() is None, f"the start after the crash ended with {fresh.returncode}"
    ends_with_zero(desktop.run_program(program, env, name="zalvek-last"),
                   "a start while the new program runs")
    assert fresh.poll() is None, "the new program ended"

    # A clean end leaves nothing in the runtime directory.
    fresh.send_signal(signal.SIGTERM)
    ends_with_zero(fresh, "the program sent SIGTERM")
    assert runtime_files(desktop) == before, f"left behind: {runtime_files(desktop)}"


def case(name):
    kind, _, bus = name.partition("-")
    bus = bus == "bus"

    def run(desktop, mounts, program, out, token):
        screen = Wayland(desktop, tray=bus) if kind == "wayland" else X11(desktop)
        run_case(desktop, screen, program, out, name, bus)
    return run


def desktop_for(name, workdir):
    return (wayland_session.WaylandDesktop if name.startswith("wayland") else Desktop)(workdir)


if __name__ == "__main__":
    if sys.argv[-1].startswith("wayland"):
        wayland_session.check_tools()
    sys.exit(run_cases({name: case(name) for name in CASES}, program_ends=True,
                       desktop_for=desktop_for))
