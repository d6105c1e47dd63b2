"""The real program in a Wayland session: weston's headless backend (no GPU, no input devices),
a private session bus and the accessibility bus, in a private mount and PID namespace.

First with a StatusNotifierWatcher of the test's own: the window shows and passes run, the tray
icon is a StatusNotifierItem with the tooltip and the program icon, and "Quitter", chosen in the
item's menu through the accessibility bus, ends the program with 0. Then with no notification
area and a memory volume below the alert threshold: the beep goes to the sound theme through
libcanberra (a stand-in of the tests that writes down each event), one per pass, stderr stays free
of Qt's complaint about a missing tray signal, and SIGTERM ends the program with 0. Neither end
leaves a file in the runtime directory.

Usage: wayland_test.py --program PATH --icons HICOLOR-DIR --canberra FAKE-LIBCANBERRA --out DIR
       wayland
Needs root; skips with exit code 77 otherwise.
"""

import os
import re
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Mounts, rows_of, run_cases, wait_for  # noqa: E402
import tray_test  # noqa: E402
from single_instance_test import ends_with_zero, runtime_files  # noqa: E402
import wayland_session  # noqa: E402

PASS_WAIT = 60  # seconds; a pass comes every 5 s, but a loaded CI machine may lag far behind
RATE = re.compile(r"^(-?\d+)%libre$")
TRAY_SIGNAL_WARNING = "No such signal QPlatformNativeInterface::systemTrayWindowChanged"


def bell_env(workdir, canberra):
    """The tests' stand-in found as libcanberra.so.0, writing each event to bells.txt."""
    libs = os.path.join(workdir, "libs")
    os.makedirs(libs, exist_ok=True)
    os.symlink(canberra, os.path.join(libs, "libcanberra.so.0"))
    log = os.path.join(workdir, "bells.txt")
    open(log, "w").close()
    return {"LD_LIBRARY_PATH": libs, "ZALVEK_FAKE_CANBERRA_LOG": log}, log


def bells(log):
    with open(log) as f:
        return f.read().splitlines()


def first_pass(desktop):
    """The rows once a pass has written them (C: is always a volume). One read: on a busy
    machine / changes at every pass, and a read may take longer than a pass."""
    rows = rows_of(desktop.read_window())
    return rows if RATE.match(rows["C"].rate) else None


def with_tray(desktop, program, icons):
    watcher = tray_test.start_watcher(desktop, "watcher")
    bus = tray_test.Bus(desktop.env["DBUS_SESSION_BUS_ADDRESS"])
    before = runtime_files(desktop)
    proc = desktop.run_program(program, {"LANG": "C.UTF-8"}, name="zalvek-tray")
    place = wait_for("the window on the screen", desktop.shown, timeout=PASS_WAIT)
    print("the window, placed by weston:", place)
    wait_for("the first pass", lambda: first_pass(desktop), timeout=PASS_WAIT)
    item = wait_for("the program's item", lambda: tray_test.item_of(bus), timeout=PASS_WAIT)
    wait_for("the item's tooltip and icon", lambda: tray_test.check_item(bus, item, icons),
             timeout=30)

    items = wayland_session.choose_in_tray_menu(desktop, bus, item, "Quitter")
    assert items == tray_test.MENU, items
    ends_with_zero(proc, "Quitter")
    wait_for("the item unregistered", lambda: tray_test.item_of(bus) is None, timeout=30)
    wait_for("the window to go", lambda: desktop.shown() is None, timeout=30)
    assert runtime_files(desktop) == before, f"left behind: {runtime_files(desktop)}"
    watcher.terminate()
    watcher.wait(timeout=30)


def without_tray(desktop, mounts, program, canberra, token):
    full = mounts.tmpfs(f"/media/zalvek-{token}-full", "32m")
    Mounts.fill(full, 31)  # 1 MiB of 32 left: 3% free, below the threshold of 5
    env, log = bell_env(desktop.workdir, canberra)
    env["LANG"] = "C.UTF-8"
    before = runtime_files(desktop)
    proc = desktop.run_program(program, env, name="zalvek-notray")
    wait_for("the window on the screen", desktop.shown, timeout=PASS_WAIT)
    rows = wait_for("the first pass", lambda: first_pass(desktop), timeout=PASS_WAIT)
    low = [r for r in rows.values() if r.comment.endswith(full + ")")]
    assert len(low) == 1 and int(RATE.match(low[0].rate).group(1)) < 5, low

    # One bell per pass for the one drive below the threshold, through the sound theme.
    wait_for("the bells of two passes", lambda: len(bells(log)) >= 2, timeout=2 * PASS_WAIT)
    assert set(bells(log)) == {"bell-window-system"}, bells(log)

    proc.send_signal(signal.SIGTERM)
    ends_with_zero(proc, "SIGTERM")
    output = desktop.program_log()
    assert TRAY_SIGNAL_WARNING not in output, output
    assert runtime_files(desktop) == before, f"left behind: {runtime_files(desktop)}"


def case_wayland(desktop, mounts, program, out, token, args):
    with_tray(desktop, program, os.path.abspath(args.icons))
    without_tray(desktop, mounts, program, os.path.abspath(args.canberra), token)


if __name__ == "__main__":
    wayland_session.check_tools()
    sys.exit(run_cases({"wayland": case_wayland}, program_ends=True,
                       options={"--icons": "the program icon's hicolor tree",
                                "--canberra": "the tests' stand-in for libcanberra"},
                       desktop_for=lambda case, workdir: wayland_session.WaylandDesktop(workdir)))
