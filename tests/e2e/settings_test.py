"""End-to-end tests of the choices the program keeps between runs: the real zalvek under Xvfb and
openbox, changed with the keyboard and the mouse, ended and started again, read back through the
accessibility bus and the window manager.

  threshold  the threshold set with the keyboard and the program ended by SIGTERM within the
             second: started again, the track bar and "à 12 % libre" show 12; "Alerte active"
             unticked and the program ended by "&Quitter": it starts unticked; a file of bad
             values, then one of no text at all, give the design's 5 and a ticked box
  window     the window moved and made wider comes back there, as wide; a place off the screen
             (a screen taken away) gives the design's centring
  readonly   a configuration folder that cannot be written: the program works on, and says so
             once on its standard error, not at every change

Usage: settings_test.py --program PATH --out DIR CASE
Needs root (mounts); skips with exit code 77 otherwise.
"""

import os
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from commands_test import centre, ended_with, first_pass_done, open_menu  # noqa: E402
from e2e_session import run_cases, wait_for  # noqa: E402

PASS_WAIT = 60  # seconds; a pass comes every 5 s, but a loaded CI machine may lag far behind
SLIDER = "Seuil d'alerte en % libre"
CHECK = "Alerte active"
FAILURE = "zalvek : les réglages ne peuvent pas être enregistrés dans "


def config_file(desktop):
    return os.path.join(desktop.env["XDG_CONFIG_HOME"], "zalvek", "zalvek.conf")


def kept(desktop):
    """The file's lines of name=value, as a dict; empty without a file."""
    try:
        with open(config_file(desktop), encoding="utf-8") as f:
            return dict(line.strip().split("=", 1) for line in f if "=" in line)
    except FileNotFoundError:
        return {}


def write_file(desktop, data):
    path = config_file(desktop)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def start(desktop, program, run):
    """The program once more, its output in zalvek-<run>.log; its window after the first pass."""
    desktop.run_program(program, {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}, name=f"zalvek-{run}")
    wait_for("the first pass", lambda: first_pass_done(desktop), timeout=PASS_WAIT)
    return wait_for("the window", desktop.window_id, timeout=PASS_WAIT)


def find(objects, name):
    hits = [o for o in objects if o["name"] == name]
    assert len(hits) == 1, f"{name!r}: found {len(hits)}"
    return hits[0]


def tool_bar(desktop):
    """(track bar position, the phrase of the three labels next to it, check box ticked)."""
    objects = desktop.read_window()
    slider, check = find(objects, SLIDER), find(objects, CHECK)
    sx, sy, _, _ = slider["extents"]
    # The tool bar's labels: right of the track bar, on its line (the rows are all above it).
    labels = sorted((o for o in objects if o["role"] == "label" and o["text"] is not None
                     and o["extents"][1] > sy - 5 and o["extents"][0] > sx),
                    key=lambda o: o["extents"][0])
    phrase = " ".join("".join(o["text"] for o in labels).split())
    return slider["value"], phrase, check["checked"]


def showing(desktop, value, phrase, ticked):
    return tool_bar(desktop) == (value, phrase, ticked)


def set_threshold_12(desktop, ticked=True):
    """From the keyboard: the track bar takes the focus with a click on its channel, then Home
    (0), Right (a line step, 10) and Page Up (a page step, 2)."""
    slider = find(desktop.read_window(), SLIDER)
    sx, sy, sw, sh = slider["extents"]
    before = slider["value"]
    desktop.click(sx + sw * 3 // 4, sy + sh // 2)
    wait_for("the track bar to take the click", lambda: tool_bar(desktop)[0] != before)
    desktop.key("Home")
    desktop.key("Right")
    desktop.key("Prior")
    wait_for("the threshold at 12", lambda: showing(desktop, 12, "à 12 % libre", ticked),
             timeout=30)


def file_replacements(desktop, act, settle):
    """Runs act() while watching the settings file, and `settle` seconds after it: the moments
    (seconds from the start) at which a new file took its place (QSettings writes a file of its
    own and renames it over the old one), and how long the watch took."""
    def identity():
        try:
            st = os.stat(config_file(desktop))
            return st.st_ino, st.st_mtime_ns
        except FileNotFoundError:
            return None

    done = threading.Event()
    times = []

    def watch():
        last = identity()
        while not done.is_set():
            now = identity()
            if now != last:
                times.append(time.monotonic() - started)
                last = now
            time.sleep(0.01)

    started = time.monotonic()
    watcher = threading.Thread(target=watch)
    watcher.start()
    try:
        act()
        time.sleep(settle)
    finally:
        done.set()
        watcher.join()
    return {"times": times, "seconds": time.monotonic() - started}


def case_threshold(desktop, mounts, program, out, token):
    # Nothing kept: the design's values.
    start(desktop, program, 1)
    assert showing(desktop, 5, "à 5 % libre", True), tool_bar(desktop)
    assert kept(desktop) == {}, "a file written before any change"
    set_threshold_12(desktop)
    # Ended within the second of the change: what was waiting is written at the end.
    desktop.program.send_signal(signal.SIGTERM)
    ended_with(desktop, 0)
    assert kept(desktop).get("Threshold") == "12", kept(desktop)

    start(desktop, program, 2)
    assert showing(desktop, 12, "à 12 % libre", True), tool_bar(desktop)
    desktop.screenshot(os.path.join(out, "e2e-settings-restored.png"))

    # The check box unticked, the program ended with its own command.
    desktop.click(*centre(find(desktop.read_window(), CHECK)))
    wait_for("the box unticked", lambda: showing(desktop, 12, "à 12 % libre", False), timeout=30)
    wait_for("the change written", lambda: kept(desktop).get("Alert") == "false", timeout=10)
    open_menu(desktop, *centre(find(desktop.read_window(), "C: espace libre")))
    desktop.key("q")
    ended_with(desktop, 0)

    start(desktop, program, 3)
    assert showing(desktop, 12, "à 12 % libre", False), tool_bar(desktop)

    # A run of changes, 0 to 100 by Page Up, one every 50 ms, is written at most once a second.
    set_threshold_12(desktop, ticked=False)
    desktop.key("Home")
    wait_for("the threshold at 0", lambda: tool_bar(desktop)[0] == 0, timeout=30)
    writes = file_replacements(desktop, lambda: desktop.xdotool(
        "key", "--delay", "50", *["Prior"] * 50), settle=1.5)
    print(f"50 changes, {len(writes['times'])} writes in {writes['seconds']:.1f} s: "
          + " ".join(f"{t:.2f}" for t in writes["times"]))
    assert 2 <= len(writes["times"]) <= writes["seconds"] + 1, writes
    gaps = [b - a for a, b in zip(writes["times"], writes["times"][1:])]
    assert all(gap >= 0.9 for gap in gaps), writes
    assert kept(desktop).get("Threshold") == "100", kept(desktop)
    desktop.program.send_signal(signal.SIGTERM)
    ended_with(desktop, 0)

    # A file that says what no program of ours writes, then one of no text at all.
    for run, data in ((4, b"[General]\nThreshold=250\nAlert=abc\n"),
                      (5, b"\x00\xff\xfe\x01[\x80=\x00\n\xc3")):
        write_file(desktop, data)
        start(desktop, program, run)
        assert showing(desktop, 5, "à 5 % libre", True), (run, tool_bar(desktop))
        assert desktop.program_alive()
        desktop.program.send_signal(signal.SIGTERM)
        ended_with(desktop, 0)


def case_window(desktop, mounts, program, out, token):
    window = start(desktop, program, 1)
    screen_w, screen_h = (int(v) for v in desktop.size.split("x"))
    # The user moves the window and makes it wider, as the window manager does it.
    desktop.xdotool("windowmove", "--sync", window, "60", "70")
    x, y, w, h = desktop.frame_geometry(window)
    client = subprocess.run(["xwininfo", "-display", desktop.display, "-id", window],
                            env=desktop.env, capture_output=True, text=True, timeout=30).stdout
    client_h = int([line for line in client.splitlines() if "Height:" in line][0].split()[-1])
    desktop.xdotool("windowsize", "--sync", window, "900", str(client_h))
    wait_for("the new size", lambda: desktop.frame_geometry(window)[2] > w, timeout=30)
    moved = desktop.frame_geometry(window)
    assert moved[:2] != ((screen_w - moved[2]) // 2, (screen_h - moved[3]) // 2), moved
    wait_for("the place written", lambda: "WindowLeft" in kept(desktop), timeout=10)
    desktop.program.send_signal(signal.SIGTERM)
    ended_with(desktop, 0)
    print("kept:", kept(desktop))

    window = start(desktop, program, 2)
    wait_for("the window where it was, as wide",
             lambda: desktop.frame_geometry(window)[:3] == moved[:3], timeout=30)
    desktop.program.send_signal(signal.SIGTERM)
    ended_with(desktop, 0)

    # A place on a screen that is not there any more: centred, as designed, with the kept width.
    values = kept(desktop)
    values["WindowLeft"] = str(screen_w + 200)
    write_file(desktop, ("[General]\n" + "".join(f"{k}={v}\n" for k, v in values.items()))
               .encode())
    window = start(desktop, program, 3)

    def centred():
        x, y, w, h = desktop.frame_geometry(window)
        assert abs(x - (screen_w - w) // 2) <= 1 and abs(y - (screen_h - h) // 2) <= 1, (x, y, w, h)
        return w == moved[2]

    wait_for("the window centred on the screen", centred, timeout=30)
    desktop.screenshot(os.path.join(out, "e2e-settings-offscreen.png"))


def case_readonly(desktop, mounts, program, out, token):
    # The configuration folder on a read-only mount: not even root writes there.
    folder = os.path.dirname(config_file(desktop))
    os.makedirs(folder)
    subprocess.run(["mount", "--bind", folder, folder], check=True)
    mounts.points.append(folder)
    subprocess.run(["mount", "-o", "remount,bind,ro", folder], check=True)
    start(desktop, program, 1)
    set_threshold_12(desktop)
    time.sleep(2)  # written, and failed
    desktop.key("Right")
    wait_for("the threshold at 22", lambda: showing(desktop, 22, "à 22 % libre", True),
             timeout=30)
    time.sleep(2)  # written again, and failed again
    # The program works on: its passes, and the track bar answering.
    assert desktop.program_alive()
    assert first_pass_done(desktop)
    desktop.key("Home")
    wait_for("the threshold at 0", lambda: showing(desktop, 0, "à 0 % libre", True), timeout=30)
    desktop.program.send_signal(signal.SIGTERM)
    ended_with(desktop, 0)
    log = desktop.program_log()
    said = [line for line in log.splitlines() if line.startswith("zalvek :")]
    assert said == [FAILURE + config_file(desktop)], log
    assert not os.path.exists(config_file(desktop))


CASES = {"threshold": case_threshold, "window": case_window, "readonly": case_readonly}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, program_ends=True))
