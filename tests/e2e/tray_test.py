"""End-to-end tests of the tray icon on Linux: the real zalvek under Xvfb and openbox, with a
notification area of either kind, driven with xdotool and read back through the X server, the
session bus and the accessibility bus.

  xembed  a tray host (trayer) on the display: the icon docks into it and shows the program
          icon; a double click lays the rows out again; a right click opens the popup menu at
          the pointer; the icon comes back when the tray host restarts; it leaves with the
          program.
  sni     a StatusNotifierWatcher of the test's own on the session bus (sni_watcher.py): the
          program registers an item whose properties hold the tooltip and the picture; asking
          the item for its context menu opens the popup menu at the pointer; the item comes back
          when the watcher restarts and is unregistered when the program ends.

Usage: tray_test.py --program PATH --icons HICOLOR-DIR --out DIR CASE
Needs root (private namespaces); skips with exit code 77 otherwise.
"""

import argparse
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Desktop, enter_namespace, rows_of, skip, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PASS_WAIT = 60  # seconds; a loaded CI machine may lag far behind the five-second passes
TIP = "Zalvek disques actif"
MENU = ["Restaurer", "Réduire", "Activer", "", "Quitter", "A propos de..."]
RATE = re.compile(r"^(-?\d+)%libre$")
# One line of `xwininfo -tree`: id, name, size, position in the parent, position on the screen.
TREE_LINE = re.compile(r"^\s*(0x[0-9a-f]+) (?:\"(.*)\"|\(has no name\)): \((.*?)\)\s+(\d+)x(\d+)"
                       r"[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)")


# --- pictures ---

def rgba(path, size=None, background=None):
    """The pixels of a picture file as RGBA bytes, optionally laid on a colour and scaled."""
    cmd = ["convert", path]
    if background is not None:
        cmd += ["-background", "#%02x%02x%02x" % background, "-flatten"]
    if size is not None:
        cmd += ["-filter", "Triangle", "-resize", f"{size}x{size}!"]
    cmd += ["-depth", "8", "rgba:-"]
    return subprocess.run(cmd, check=True, capture_output=True, timeout=60).stdout


def crop(screenshot, x, y, w, h):
    return subprocess.run(["convert", screenshot, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                           "-depth", "8", "rgba:-"], check=True, capture_output=True,
                          timeout=60).stdout


def mean_difference(a, b):
    """Mean absolute difference of the colour channels, 0 to 255."""
    assert len(a) == len(b), (len(a), len(b))
    total = sum(abs(a[i] - b[i]) for i in range(len(a)) if i % 4 != 3)
    return total / (len(a) * 3 / 4)


# --- the popup menu ---

def visible_windows(desktop):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "zalvek"],
                         env=desktop.env, capture_output=True, text=True, timeout=30).stdout
    return set(out.split())


def check_menu_at(desktop, open_menu, pointer, out, name):
    """Opens the popup menu with open_menu() and reads it through the accessibility bus: its
    items, and its place, at the pointer or moved just enough to stay on the screen."""
    listener = subprocess.Popen([sys.executable, os.path.join(HERE, "atspi_menu.py"), "zalvek",
                                 "60"], env=desktop.env, stdout=subprocess.PIPE, text=True)
    try:
        assert json.loads(listener.stdout.readline()) == {"ready": True}
        before = visible_windows(desktop)
        open_menu()
        wait_for("the menu's window", lambda: visible_windows(desktop) - before, timeout=30)
        # The menu is found through the focus of its first item.
        desktop.key("Down")
        ready, _, _ = select.select([listener.stdout], [], [], 30)
        assert ready, "the menu's items took no focus"
        menu = json.loads(listener.stdout.readline())
    finally:
        listener.kill()
        listener.wait()
    desktop.screenshot(os.path.join(out, f"e2e-tray-{name}-menu.png"))
    assert [i["name"] for i in menu["items"]] == MENU, menu
    x, y, w, h = menu["extents"]
    screen = tuple(int(v) for v in desktop.size.split("x"))
    assert x == min(pointer[0], screen[0] - w) and y == min(pointer[1], screen[1] - h), (
        f"menu at {menu['extents']}, pointer at {pointer}")
    desktop.key("Escape")
    wait_for("the menu to close", lambda: not (visible_windows(desktop) - before), timeout=30)


def c_rate(desktop):
    return desktop.read_rows()["C"].rate


# --- XEmbed ---

def tray_tree(desktop):
    """The tray host's panel and the program's icon window docked into it, as (x, y, w, h) on
    the screen; None for what is not there."""
    out = subprocess.run(["xwininfo", "-display", desktop.display, "-root", "-tree"],
                         env=desktop.env, capture_output=True, text=True, timeout=30).stdout
    panel, icon, panel_depth = None, None, None
    for line in out.splitlines():
        m = TREE_LINE.match(line)
        if not m:
            continue
        depth = len(line) - len(line.lstrip())
        wid, name, klass, w, h, x, y = m.groups()
        rect = (int(x), int(y), int(w), int(h))
        if klass == '"panel" "trayer"':
            panel, panel_depth = rect, depth
        elif panel_depth is not None and depth <= panel_depth:
            panel_depth = None  # left the panel's subtree
        elif panel_depth is not None and klass == '"zalvek" "zalvek"':
            icon = rect + (wid,)
    return panel, icon


def start_trayer(desktop):
    # A panel at the top left: the popup menu then opens right at the pointer.
    return desktop.spawn("trayer", ["trayer", "--edge", "top", "--align", "left",
                                    "--widthtype", "request", "--height", "32",
                                    "--heighttype", "pixel", "--SetDockType", "true",
                                    "--transparent", "false"])


def docked_icon(desktop):
    return tray_tree(desktop)[1]


def check_icon_pixels(desktop, icons, icon, out):
    """The docked icon shows the program icon, scaled by Qt to the largest square that fits: from
    its 32x32 image before the first pass, from the normal picture (the same bubble at 16x16) once
    a pass has set the tray's picture."""
    x, y, w, h, _ = icon
    shot = desktop.screenshot(os.path.join(out, "e2e-tray-xembed.png"))
    size = min(w, h)
    left, top = x + (w - size) // 2, y + (h - size) // 2
    corner = crop(shot, x, y, 1, 1)
    background = tuple(corner[:3])
    shown = crop(shot, left, top, size, size)
    plain = bytes(list(background) + [255]) * (size * size)
    # Qt scales a picture down to the tray's size but never up: the 16x16 one sits in the middle.
    small = min(16, size)
    shown_small = crop(shot, x + (w - small) // 2, y + (h - small) // 2, small, small)
    to_icon = min(
        mean_difference(shown, rgba(os.path.join(icons, "32x32", "apps", "zalvek.png"), size,
                                    background)),
        mean_difference(shown_small, rgba(os.path.join(icons, "16x16", "apps", "zalvek.png"),
                                          small, background)))
    to_plain = mean_difference(shown, plain)
    assert to_icon < 6 and to_plain > 5 * to_icon, (
        f"icon at {icon}: differs by {to_icon:.1f} from the program icon, {to_plain:.1f} from "
        f"the bare panel")


def laid_out_soon(desktop, seconds=4.5):
    """Whether C:'s rate reads the layout's "inconnu" within the given time (less than a pass's
    interval). One read of the window at a time: a read that must agree with the next takes too
    long on a busy machine to see the "inconnu" before the next pass writes over it."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if rows_of(desktop.read_window())["C"].rate == "inconnu":
                return True
        except Exception:  # a read that lands in the middle of a pass is read again
            pass
        time.sleep(0.05)
    return False


def double_click_lays_out(desktop, icon):
    """A double click on the icon runs the layout: the rows read "inconnu" until the next pass.
    A pass may come between the click and the reading; then the click is tried again."""
    x, y, w, h, _ = icon
    for _ in range(5):
        wait_for("a pass", lambda: RATE.match(c_rate(desktop)), timeout=PASS_WAIT)
        desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2),
                        "click", "--repeat", "2", "--delay", "80", "1")
        # The click reaches the program through the tray host and the X server; on a busy
        # machine that takes longer than the accessibility bus's answer, so the rows are watched
        # for a while (the layout's "inconnu" stays until the next pass, up to 5 s later).
        if laid_out_soon(desktop):
            wait_for("the next pass", lambda: RATE.match(c_rate(desktop)), timeout=PASS_WAIT)
            return
    raise AssertionError("a double click on the icon never showed the rows laid out again")


def case_xembed(desktop, program, icons, out):
    trayer = start_trayer(desktop)
    wait_for("the tray host's panel", lambda: tray_tree(desktop)[0], timeout=30)
    desktop.run_program(program, {"LANG": "C.UTF-8"})
    icon = wait_for("the icon docked in the tray", lambda: docked_icon(desktop), timeout=PASS_WAIT)
    wait_for("the first pass", lambda: RATE.match(c_rate(desktop)), timeout=PASS_WAIT)
    desktop.xdotool("mousemove", "--sync", "600", "600")
    time.sleep(1)
    check_icon_pixels(desktop, icons, icon, out)

    double_click_lays_out(desktop, icon)

    x, y, w, h, _ = icon
    pointer = (x + w // 2, y + h // 2)
    check_menu_at(desktop, lambda: desktop.xdotool("mousemove", "--sync", *map(str, pointer),
                                                   "click", "3"), pointer, out, "xembed")

    # The tray host goes and comes back: the icon docks into the new one.
    trayer.terminate()
    trayer.wait(timeout=30)
    wait_for("the panel to go", lambda: tray_tree(desktop)[0] is None, timeout=30)
    start_trayer(desktop)
    icon = wait_for("the icon docked in the new tray", lambda: docked_icon(desktop),
                    timeout=PASS_WAIT)
    check_icon_pixels(desktop, icons, icon, out)

    end_program(desktop)
    wait_for("the icon to leave the tray", lambda: docked_icon(desktop) is None, timeout=30)
    assert tray_tree(desktop)[0] is not None, "the tray host went with the program"


# --- StatusNotifierItem ---

class Bus:
    """The session bus of the desktop, from the test's own process."""

    def __init__(self, address):
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        self.Gio, self.GLib = Gio, GLib
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def call(self, name, path, interface, method, signature=None, args=None, reply=None):
        params = self.GLib.Variant(signature, args) if signature else None
        result = self.connection.call_sync(name, path, interface, method, params,
                                           self.GLib.VariantType(reply) if reply else None,
                                           self.Gio.DBusCallFlags.NONE, 10000, None)
        return result.unpack() if result is not None else None

    def properties(self, name, path, interface):
        return self.call(name, path, "org.freedesktop.DBus.Properties", "GetAll", "(s)",
                         (interface,), "(a{sv})")[0]

    def items(self):
        return self.call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.freedesktop.DBus.Properties", "Get", "(ss)",
                         ("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"),
                         "(v)")[0]


def item_of(bus):
    items = bus.items()
    assert len(items) <= 1, f"more than one item: {items}"
    if not items:
        return None
    name, _, path = items[0].partition("/")
    return name, "/" + path


def check_item(bus, item, icons):
    props = bus.properties(*item, "org.kde.StatusNotifierItem")
    icon_name, icon_pixmaps, title, text = props["ToolTip"]
    assert title == TIP, props["ToolTip"]
    assert props["Title"] == "zalvek" and props["Id"] == "zalvek", props
    assert props["Status"] == "Active" and props["ItemIsMenu"] is False, props
    # Qt offers no menu of its own to the host: the program opens its popup menu itself.
    assert props["Menu"] == "/NO_DBUSMENU", props["Menu"]
    pixmaps = {(w, h): bytes(data) for w, h, data in props["IconPixmap"]}
    # The program icon has 16 and 32 pixels; once a pass has set the normal picture, 16 only.
    assert (16, 16) in pixmaps, sorted(pixmaps)
    for size in (16, 32):
        if (size, size) not in pixmaps:
            continue
        expected = rgba(os.path.join(icons, f"{size}x{size}", "apps", "zalvek.png"))
        got = pixmaps[(size, size)]  # ARGB, bytes in network order
        argb = bytes(b for i in range(0, len(expected), 4)
                     for b in (expected[i + 3], expected[i], expected[i + 1], expected[i + 2]))
        assert got == argb, f"the {size}x{size} picture is not the program icon's"
    return props


def watcher_log(desktop, name):
    path = os.path.join(desktop.workdir, f"{name}.log")
    with open(path) as f:
        return [json.loads(line) for line in f if line.startswith("{")]


def start_watcher(desktop, name):
    proc = desktop.spawn(name, [sys.executable, os.path.join(HERE, "sni_watcher.py")])
    wait_for("the StatusNotifierWatcher", lambda: any(
        e["event"] == "ready" for e in watcher_log(desktop, name)), timeout=30)
    return proc


def case_sni(desktop, program, icons, out):
    watcher = start_watcher(desktop, "watcher")
    bus = Bus(desktop.env["DBUS_SESSION_BUS_ADDRESS"])
    desktop.run_program(program, {"LANG": "C.UTF-8"})
    item = wait_for("the program's item", lambda: item_of(bus), timeout=PASS_WAIT)
    wait_for("the item's tooltip", lambda: check_item(bus, item, icons), timeout=30)
    wait_for("the first pass", lambda: RATE.match(c_rate(desktop)), timeout=PASS_WAIT)

    # A host asks for the context menu where the user clicked, with the pointer there.
    pointer = (700, 420)
    desktop.xdotool("mousemove", "--sync", *map(str, pointer))
    check_menu_at(desktop, lambda: bus.call(*item, "org.kde.StatusNotifierItem", "ContextMenu",
                                            "(ii)", pointer), pointer, out, "sni")

    # The watcher goes and comes back: the item registers with the new one.
    watcher.terminate()
    watcher.wait(timeout=30)
    start_watcher(desktop, "watcher-again")
    item = wait_for("the item registered again", lambda: item_of(bus), timeout=PASS_WAIT)
    wait_for("the item's tooltip", lambda: check_item(bus, item, icons), timeout=30)

    end_program(desktop)
    wait_for("the item unregistered", lambda: item_of(bus) is None, timeout=30)
    events = [e["event"] for e in watcher_log(desktop, "watcher-again")]
    assert events[-1] == "unregistered", events


# --- common ---

def main_window(desktop):
    """The program's main window: its one visible window that is not docked in a tray."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^ZALVEK$"],
                         env=desktop.env, capture_output=True, text=True, timeout=30).stdout
    icon = docked_icon(desktop)
    windows = [w for w in out.split() if icon is None or int(w) != int(icon[4], 16)]
    return windows[0] if len(windows) == 1 else None


def end_program(desktop):
    """Closes the main window as the window system asks it to: the program ends by its own
    shutdown, with exit code 0."""
    desktop.close_window(wait_for("the main window", lambda: main_window(desktop), timeout=30))
    code = desktop.program.wait(timeout=60)
    assert code == 0, f"exit code {code}"


CASES = {"xembed": case_xembed, "sni": case_sni}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--icons", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if args.case == "xembed" and shutil.which("trayer") is None:
        skip("trayer is missing (bash scripts/install-deps)")
    enter_namespace()

    os.makedirs(args.out, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix=f"zalvek-e2e-tray-{args.case}-")
    desktop = Desktop(workdir)
    started = time.monotonic()
    try:
        desktop.start()
        CASES[args.case](desktop, os.path.abspath(args.program), os.path.abspath(args.icons),
                         args.out)
        print(f"PASSED tray {args.case} in {time.monotonic() - started:.1f} s")
        return 0
    except Exception:
        desktop.report_failure(args.out, f"tray-{args.case}")
        return 1
    finally:
        desktop.close()
        subprocess.run(["rm", "-rf", workdir], check=False)


if __name__ == "__main__":
    sys.exit(main())
