"""End-to-end tests of one program per session: the real zalvek started again while it runs, on
its own display with openbox, read back with xwininfo and the accessibility bus.

Usage: single_instance_test.py --program PATH --out DIR CASE
  bus     the session has a bus: the program holds its name there
  socket  the program finds no session bus: it meets later starts on a local socket in
          $XDG_RUNTIME_DIR (the accessibility bus is given to it directly)
Needs root (a private PID namespace); skips with exit code 77 otherwise.
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Desktop, enter_namespace, wait_for  # noqa: E402

APP_ID = "org.zalvek.Zalvek"
START_WAIT = 60  # seconds; a loaded CI machine may be slow to start the program
MENU_WAIT = 10   # seconds for the window's menu to open on a right click


def viewable(desktop, window):
    out = subprocess.run(["xwininfo", "-display", desktop.display, "-id", window],
                         env=desktop.env, capture_output=True, text=True, timeout=30).stdout
    return "IsViewable" in out


def bus_query(desktop, method, *args):
    return subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                           "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                           f"org.freedesktop.DBus.{method}"] + list(args),
                          env=desktop.env, capture_output=True, text=True, timeout=30)


def program_env(desktop, case):
    env = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
    if case == "socket":
        address = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                                  "--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.a11y.Bus.GetAddress"], env=desktop.env, check=True,
                                 capture_output=True, text=True, timeout=30).stdout.strip()
        env["AT_SPI_BUS_ADDRESS"] = address
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(desktop.workdir, "no-bus")
    return env


def socket_path(desktop):
    return os.path.join(desktop.env["XDG_RUNTIME_DIR"], APP_ID + ".socket")


def ends_with_zero(proc, what):
    try:
        code = proc.wait(timeout=START_WAIT)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{what} did not end within {START_WAIT} s")
    assert code == 0, f"{what} ended with {code}"


def visible_windows(desktop):
    """The program's visible top-level windows: its main window, and its menu while open."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "zalvek"],
                         env=desktop.env, capture_output=True, text=True, timeout=30).stdout
    return set(out.split())


def hide(desktop, window):
    """Hides the window the way a user does: "Réduire", the menu's second item, chosen with the
    keyboard after a right click on the window."""
    before = visible_windows(desktop)
    x, y, w, h = desktop.frame_geometry(window)
    desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "3")
    wait_for("the window's menu", lambda: visible_windows(desktop) - before, timeout=MENU_WAIT)
    desktop.key("Down", "Down", "Return")
    wait_for("the window to be hidden", lambda: not viewable(desktop, window), timeout=30)


def run_case(desktop, program, out, case):
    env = program_env(desktop, case)

    # Two starts at the same moment: one runs, the other ends with 0.
    starts = [desktop.run_program(program, env, name=f"zalvek-{n}") for n in ("a", "b")]
    ended = wait_for("one of two starts to end",
                     lambda: [p for p in starts if p.poll() is not None], timeout=START_WAIT)
    assert len(ended) == 1, "both starts ended"
    assert ended[0].returncode == 0, f"the second start ended with {ended[0].returncode}"
    running = next(p for p in starts if p is not ended[0])

    def shown():
        assert running.poll() is None, f"the running program ended with {running.returncode}"
        return desktop.window_id()
    window = wait_for("the window", shown, timeout=START_WAIT)
    if case == "bus":
        owner = bus_query(desktop, "NameHasOwner", f"string:{APP_ID}")
        assert "true" in owner.stdout, f"{APP_ID} has no owner on the bus: {owner}"
        assert not os.path.exists(socket_path(desktop)), "a socket beside the bus"
    else:
        assert os.path.exists(socket_path(desktop)), "no socket in the runtime directory"

    # Started again while its window is hidden: the window comes back, the new start ends.
    hide(desktop, window)
    ends_with_zero(desktop.run_program(program, env, name="zalvek-again"), "the start while running")
    wait_for("the window to be shown again", lambda: viewable(desktop, window), timeout=START_WAIT)
    assert desktop.window_id() == window, "another window was shown"
    assert running.poll() is None, "the running program ended"
    desktop.screenshot(os.path.join(out, f"e2e-single-{case}.png"))

    # A crashed program does not hold the session: a new start runs and is the one from then on.
    os.kill(running.pid, signal.SIGKILL)
    running.wait(timeout=30)
    wait_for("the window to go", lambda: desktop.window_id() is None, timeout=30)
    fresh = desktop.run_program(program, env, name="zalvek-fresh")
    wait_for("the new program's window", desktop.window_id, timeout=START_WAIT)
    time.sleep(1)
    assert fresh.poll() is None, f"the start after the crash ended with {fresh.returncode}"
    ends_with_zero(desktop.run_program(program, env, name="zalvek-last"),
                   "a start while the new program runs")
    assert fresh.poll() is None, "the new program ended"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("case", choices=["bus", "socket"])
    args = parser.parse_args()
    enter_namespace()

    os.makedirs(args.out, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix=f"zalvek-e2e-single-{args.case}-")
    desktop = Desktop(workdir)
    started = time.monotonic()
    try:
        desktop.start()
        run_case(desktop, os.path.abspath(args.program), args.out, args.case)
        print(f"PASSED single {args.case} in {time.monotonic() - started:.1f} s")
        return 0
    except Exception:
        traceback.print_exc()
        if desktop.display:
            try:
                print("screenshot:", desktop.screenshot(
                    os.path.join(args.out, f"e2e-single-{args.case}-failed.png")))
            except Exception:
                pass
        for name in ("zalvek-a", "zalvek-b", "zalvek-again", "zalvek-fresh", "zalvek-last"):
            log = os.path.join(workdir, f"{name}.log")
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    print(f"--- {name} output ---\n" + f.read()[-2000:])
        return 1
    finally:
        desktop.close()
        subprocess.run(["rm", "-rf", workdir], check=False)


if __name__ == "__main__":
    sys.exit(main())
