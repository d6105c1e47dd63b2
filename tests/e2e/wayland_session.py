"""A private Wayland desktop for the real program: weston's headless backend on a socket of the
test's own (no GPU, no input devices), with the same session D-Bus and accessibility bus as the
X11 desktop of e2e_session.py. The program is read back through the accessibility bus; there is
no X server, so nothing X11 (xdotool, xprop, screenshots with import) works here.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from e2e_session import Desktop, skip, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = ["weston", "weston-debug", "weston-screenshooter"]
QT_WAYLAND_PLUGIN = "libqwayland-generic.so"
# weston-debug's scene graph: a top-level view with its title, then its place.
SCENE_VIEW = re.compile(r"role xdg_toplevel, .*top-level window '([^']*)'")
SCENE_POSITION = re.compile(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")


def check_tools():
    """Skips the test where weston or Qt's Wayland plugin is missing."""
    missing = [t for t in TOOLS if shutil.which(t) is None]
    plugins = subprocess.run(["find", "/usr/lib", "-name", QT_WAYLAND_PLUGIN, "-path", "*qt6*"],
                             capture_output=True, text=True).stdout
    if not plugins.strip():
        missing.append("qt6-wayland")
    if missing:
        skip("missing (bash scripts/install-deps): " + " ".join(missing))


class WaylandDesktop(Desktop):
    platform = "wayland"

    def _start_display(self, runtime):
        name = "wayland-zalvek"
        width, height = self.size.split("x")
        # --debug lets weston-debug read the scene graph and weston-screenshooter take a picture.
        self._spawn("weston", ["weston", "--backend=headless-backend.so", "--use-pixman",
                               f"--socket={name}", f"--width={width}", f"--height={height}",
                               "--idle-time=0", "--debug"])
        wait_for("weston's socket", lambda: os.path.exists(os.path.join(runtime, name)),
                 timeout=30, interval=0.1)
        self.env["WAYLAND_DISPLAY"] = name

    def screenshot(self, path):
        out = tempfile.mkdtemp(dir=self.workdir)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=out, timeout=60, check=True,
                       capture_output=True)
        taken = [f for f in os.listdir(out) if f.endswith(".png")]
        if not taken:
            raise RuntimeError("weston-screenshooter took no picture")
        shutil.move(os.path.join(out, taken[0]), path)
        return path

    def toplevels(self):
        """The windows weston shows, from its scene graph: a list of (title, (x, y, width,
        height)). A window hidden or minimized is in no layer that shows, so it is not listed."""
        out = subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True,
                             text=True, timeout=30).stdout
        windows = []
        title = None
        for line in out.splitlines():
            found = SCENE_VIEW.search(line)
            if found:
                title = found.group(1)
                continue
            place = SCENE_POSITION.search(line)
            if place and title is not None:
                x1, y1, x2, y2 = (int(v) for v in place.groups())
                windows.append((title, (x1, y1, x2 - x1, y2 - y1)))
                title = None
        return windows

    def shown(self, title="ZALVEK"):
        """The place of the program's window while weston shows it; None otherwise."""
        return next((place for t, place in self.toplevels() if t == title), None)


def choose_in_tray_menu(desktop, bus, item, name):
    """Opens the program's menu through its StatusNotifierItem (as a tray host does on a click)
    and chooses the item `name` through the accessibility bus (as an assistive technology
    does): weston's headless backend has no input devices. Returns the menu's item names."""
    chooser = subprocess.Popen([sys.executable, os.path.join(HERE, "atspi_press.py"), "zalvek",
                                name, "30"], env=desktop.env, stdout=subprocess.PIPE, text=True)
    try:
        assert json.loads(chooser.stdout.readline()) == {"ready": True}
        bus.call(*item, "org.kde.StatusNotifierItem", "ContextMenu", "(ii)", (100, 100))
        chosen = json.loads(chooser.stdout.readline())
    finally:
        chooser.kill()
        chooser.wait()
    assert chosen.get("pressed"), f"{name} was not chosen: {chosen}"
    return chosen["items"]
