"""End-to-end tests of the window's menu and of the ways the program ends: the real zalvek under
Xvfb and openbox, driven with the mouse and the keyboard, read back through the accessibility
bus.

Usage: commands_test.py --program PATH --out DIR CASE   (CASE: menu, quit, notray)
Needs root (mounts); skips with exit code 77 otherwise.
"""

import json
import os
import re
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Mounts, run_cases, wait_for  # noqa: E402
from tray_test import docked_icon, main_window, start_trayer  # noqa: E402

PASS_WAIT = 60  # seconds; a pass comes every 5 s, but a loaded CI machine may lag far behind
RATE = re.compile(r"^(-?\d+)%libre$")
HERE = os.path.dirname(os.path.abspath(__file__))
ITEMS = ["Restaurer", "Réduire", "Activer", "", "Quitter", "A propos de..."]


def centre(o):
    x, y, w, h = o["extents"]
    return x + w // 2, y + h // 2


def first_pass_done(desktop):
    rows = desktop.read_rows()
    return rows if RATE.match(rows["C"].rate) else None


def our_row(desktop, path):
    """The row of the test's volume (its comment ends with its mount point)."""
    rows = desktop.read_rows()
    hits = [r for r in rows.values() if r.comment.endswith(path + ")")]
    return hits[0] if len(hits) == 1 else None


def open_menu(desktop, x, y):
    """Right click at (x, y): the menu's items, top to bottom, as the accessibility bus shows
    them. The bus announces a menu once an item has the focus, so Down is pressed until one has."""
    reader = subprocess.Popen([sys.executable, os.path.join(HERE, "atspi_menu.py"), "zalvek",
                               "30"], env=desktop.env, stdout=subprocess.PIPE, text=True)
    try:
        assert json.loads(reader.stdout.readline()) == {"ready": True}
        desktop.xdotool("mousemove", "--sync", str(x), str(y), "click", "3")
        deadline = time.monotonic() + 30
        while not select.select([reader.stdout], [], [], 0.5)[0]:
            assert time.monotonic() < deadline, "the menu's items took no focus"
            desktop.key("Down")
        menu = json.loads(reader.stdout.readline())
    finally:
        reader.kill()
        reader.wait()
    return menu["items"]


def choose(desktop, x, y, caption, scale=1):
    """Right click at (x, y) and a click on the item with that caption. The accessibility bus
    gives places in Qt's pixels, `scale` screen pixels each (Qt's scale on a screen of more than
    96 pixels per inch)."""
    items = open_menu(desktop, x, y)
    item = [o for o in items if o["name"] == caption][0]
    desktop.click(*(round(v * scale) for v in centre(item)))


def mapped(desktop, window):
    out = subprocess.run(["xwininfo", "-display", desktop.display, "-id", window],
                         env=desktop.env, capture_output=True, text=True, timeout=30).stdout
    return "IsViewable" in out


def ended_with(desktop, code, timeout=20):
    try:
        got = desktop.program.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"the program did not end within {timeout} s")
    assert got == code, f"exit code {got}, expected {code}\n{desktop.program_log()}"


def start(desktop, program, tray=False):
    """The program on the desktop, with a tray host first if asked; its main window once the
    first pass has run (and its icon has docked)."""
    if tray:
        start_trayer(desktop)
    desktop.run_program(program, {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
    wait_for("the first pass", lambda: first_pass_done(desktop), timeout=PASS_WAIT)
    if tray:
        wait_for("the icon in the tray", lambda: docked_icon(desktop), timeout=PASS_WAIT)
    return wait_for("the window", lambda: main_window(desktop), timeout=PASS_WAIT)


def tray_menu_choice(desktop, caption, scale=1):
    """A right click on the tray icon and a click on the item with that caption."""
    x, y, w, h, _ = docked_icon(desktop)
    choose(desktop, x + w // 2, y + h // 2, caption, scale)


def case_menu(desktop, mounts, program, out, token):
    """With a notification area: the menu at the pointer with its six items, "Activer" pausing
    and resuming, the about box while passes go on, "Réduire" unmapping the window while
    monitoring goes on, and SIGTERM ending the program with exit code 0."""
    volume = mounts.tmpfs(f"/media/zalvek-{token}-m", "64m")
    window = start(desktop, program, tray=True)
    row = wait_for("the test volume's row", lambda: our_row(desktop, volume), timeout=PASS_WAIT)
    assert row.rate == "100%libre", row
    objects = desktop.read_window()
    rate = [o for o in objects if o["name"] == f"{row.letter}: espace libre"][0]
    x, y = centre(rate)

    # The menu opens at the pointer with its six items; "Activer" is checked.
    items = open_menu(desktop, x, y)
    desktop.screenshot(os.path.join(out, "e2e-menu.png"))
    assert [o["name"] for o in items] == ITEMS, [o["name"] for o in items]
    assert [o["checked"] for o in items] == [False, False, True, False, False, False], items
    mx, my, _, _ = items[0]["extents"]
    assert abs(mx - x) <= 8 and abs(my - y) <= 8, (items[0]["extents"], x, y)
    assert items[3]["extents"][3] >= items[0]["extents"][3] // 2, items  # an item, not a line
    desktop.key("Escape")

    # "Restaurer" on a shown window changes nothing: the rows keep their figures.
    choose(desktop, x, y, "Restaurer")
    time.sleep(1)
    assert our_row(desktop, volume).rate == "100%libre"

    # "Activer" pauses: a change of free space does not show for 12 s.
    choose(desktop, x, y, "Activer")
    Mounts.fill(volume, 20)
    deadline = time.monotonic() + 12
    while time.monotonic() < deadline:
        assert our_row(desktop, volume).rate == "100%libre", "a pass ran while paused"
        time.sleep(1)
    items = open_menu(desktop, x, y)
    assert not items[2]["checked"], items[2]
    # Resumed, the next pass comes one full interval after the command.
    resumed_at = time.monotonic()
    desktop.click(*centre(items[2]))
    wait_for("the change to show", lambda: our_row(desktop, volume).rate != "100%libre",
             timeout=PASS_WAIT, interval=0.2)
    waited = time.monotonic() - resumed_at
    assert waited >= 4, f"a pass came {waited:.1f} s after resuming, not one interval later"
    print(f"the change showed {waited:.1f} s after resuming")
    assert open_menu(desktop, x, y)[2]["checked"]
    desktop.key("Escape")

    # The about box: modal, titled ZALVEK, one button; passes go on while it is open.
    choose(desktop, x, y, "A propos de...")
    box = wait_for("the about box", lambda: [o for o in desktop.read_window()
                                             if o["name"] == "ZALVEK" and o["role"] != "frame"],
                   timeout=30)
    objects = desktop.read_window()
    texts = [o["text"] or o["name"] for o in objects
             if "Zalvek" in (o["text"] or "") + (o["name"] or "")]
    assert texts and "version" in texts[0], [(o["name"], o["role"]) for o in objects][-12:]
    buttons = [o for o in objects if o["role"] == "push button" and o["showing"]]
    assert [b["name"] for b in buttons] == ["OK"], buttons
    desktop.screenshot(os.path.join(out, "e2e-about.png"))
    before = our_row(desktop, volume).rate
    Mounts.fill(volume, 10, name="more")
    wait_for("a pass while the box is open", lambda: our_row(desktop, volume).rate != before,
             timeout=PASS_WAIT)
    desktop.click(*centre(buttons[0]))
    wait_for("the box to close", lambda: not [o for o in desktop.read_window()
                                              if o["role"] == "push button" and o["showing"]],
             timeout=30)
    assert box

    # "Réduire" unmaps the window; the tray icon stays and monitoring goes on.
    where = desktop.frame_geometry(window)
    choose(desktop, x, y, "Réduire")
    wait_for("the window to be unmapped", lambda: not mapped(desktop, window), timeout=30)
    assert docked_icon(desktop), "the icon left the tray"
    before = our_row(desktop, volume).rate
    Mounts.fill(volume, 10, name="hidden")
    wait_for("a pass while hidden", lambda: our_row(desktop, volume).rate != before,
             timeout=PASS_WAIT)

    # Paused from the tray's menu, then "Restaurer" there: the window comes back where it was,
    # laid out anew; paused, its rows read "inconnu" until monitoring resumes.
    tray_menu_choice(desktop, "Activer")
    tray_menu_choice(desktop, "Restaurer")
    wait_for("the window mapped again", lambda: mapped(desktop, window), timeout=30)
    assert desktop.frame_geometry(window)[:2] == where[:2], (desktop.frame_geometry(window), where)
    wait_for("the rows laid out", lambda: our_row(desktop, volume) is None, timeout=30)
    rows = desktop.read_rows()
    assert all(r.rate == "inconnu" and r.comment == "inconnu" for r in rows.values()), rows
    desktop.screenshot(os.path.join(out, "e2e-restored.png"))
    choose(desktop, x, y, "Activer")
    wait_for("the next pass", lambda: first_pass_done(desktop), timeout=PASS_WAIT)

    desktop.program.send_signal(signal.SIGTERM)
    ended_with(desktop, 0)
    wait_for("the icon to leave the tray", lambda: docked_icon(desktop) is None, timeout=30)


def case_quit(desktop, mounts, program, out, token):
    """"&Quitter", chosen with its access key, ends the program at once with exit code 0, and its
    icon leaves the tray."""
    start(desktop, program, tray=True)
    objects = desktop.read_window()
    rate = [o for o in objects if o["name"] == "C: espace libre"][0]
    open_menu(desktop, *centre(rate))
    desktop.key("q")
    ended_with(desktop, 0)
    wait_for("the icon to leave the tray", lambda: docked_icon(desktop) is None, timeout=30)


def case_notray(desktop, mounts, program, out, token):
    """With no notification area, "Réduire" minimizes the window instead of hiding it; restored
    from the window manager it comes back where it was, without a new layout."""
    window = start(desktop, program)
    objects = desktop.read_window()
    rate = [o for o in objects if o["name"] == "C: espace libre"][0]
    where = desktop.frame_geometry(window)
    # Paused, the rows keep the last pass's figures until a layout puts "inconnu" back.
    choose(desktop, *centre(rate), "Activer")
    choose(desktop, *centre(rate), "Réduire")
    wait_for("the window to be iconified", lambda: "Iconic" in desktop.xprop(
        "-id", window, "WM_STATE"), timeout=30)
    assert "_NET_WM_STATE_HIDDEN" in desktop.xprop("-id", window, "_NET_WM_STATE")
    desktop.screenshot(os.path.join(out, "e2e-notray-minimized.png"))

    desktop.xdotool("windowactivate", window)
    wait_for("the window back", lambda: mapped(desktop, window), timeout=30)
    assert "Normal" in desktop.xprop("-id", window, "WM_STATE")
    time.sleep(1)
    assert RATE.match(desktop.read_rows()["C"].rate), "laid out again"
    assert desktop.frame_geometry(window)[:2] == where[:2], (desktop.frame_geometry(window), where)
    # A close request from the window manager ends the program through the same shutdown.
    desktop.close_window(window)
    ended_with(desktop, 0)


CASES = {"menu": case_menu, "quit": case_quit, "notray": case_notray}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, program_ends=True))
