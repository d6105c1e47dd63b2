"""The real zalvek.exe under Wine, as a user would run it: a fresh Wine prefix whose drive letters
point at tmpfs mounts of chosen sizes (in a private mount namespace), some of them set as a CD-ROM
or a network drive in Wine's drive settings, one CD-ROM drive without its medium, Xvfb with
openbox and a notification area (an XEmbed tray host, xembed_tray.py), French number settings.
The window is read back with zalvek_probe.exe, a small program of ours run under the same Wine,
and by the pixels of screenshots; the user's part is played with xdotool.

  main      every row's texts, byte for byte what the program writes for the counts and kinds
            Wine gives (a CD-ROM and a network drive among them); a CD-ROM drive without its
            medium reads absent, and no box comes up; text colours by the threshold, bar colours
            by kind, and a nearly full CD-ROM raises no alert (the normal picture in the window's
            icon);
            the icon docked in the tray host with the program's picture and its tooltip; a right
            click on it opens the popup menu at the pointer; a double click lays the rows out
            again; a drive filled past the threshold turns red and puts the alert picture into
            the window's icon and the tray; "&Quitter" ends the program with exit code 0 and the
            icon goes
  commands  a minimized start leaves the window unshown and the program as its task-bar entry,
            which restores it laid out; "Réduire" and "Restaurer" from the icon's menu, the
            about box; a close request ends the program with exit code 0 and the icon goes
  single    one program per session: a second start shows the window of a first one started
            minimized and ends with exit code 0; once the first one is killed, two starts at
            the same moment leave one program running
  settings  the threshold set with the keyboard and the program ended by a close request
            within the second: it is in HKEY_CURRENT_USER\Software\Zalvek, and started again
            the track bar and its number show it; a threshold of 250 set in the key gives 5

  trend     a drive written at a steady rate: within a minute or two, the pointer resting on
            its row's bar brings up a tooltip that foretells when the drive is full

  layout-96, layout-120
            on a screen of 96 or 120 pixels per inch (the user's setting in the registry): the
            bars stand under the header "taux d'occupation", as wide as it, and the rates 10
            pixels right of them, at the first showing, after a double click on the icon and
            after "Réduire" then "Restaurer"

Usage: wine_e2e.py --prefix BUILT_PREFIX --program zalvek.exe --probe zalvek_probe.exe --out DIR
       [main|commands|single|settings|trend|layout-96|layout-120]
Needs root (mounts); skips with exit code 77 without it or without Wine or Xvfb. Screenshots go
to DIR/e2e-windows*.png.
"""

import argparse
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from expected_rows import CDROM, FIXED, REMOTE, check_columns, comment  # noqa: E402  the rules
from e2e_session import Screen, wait_for as session_wait_for  # noqa: E402
from trend_test import PREDICTION, SteadyWriter  # noqa: E402
import xpm_picture  # noqa: E402

SKIP = 77
INSIDE = "ZALVEK_WINE_E2E_INSIDE"
WINE_RUN = os.path.join(HERE, "wine-run")
SEP = ","
MIB = 1024 * 1024
PASS_WAIT = 90  # seconds; passes come every 5 s, but a loaded machine lags far behind
TIP = "Zalvek disques actif"
RATE = re.compile(r"^(-?\d+)%libre$")

# The drives the test makes: letter, tmpfs size (None: the letter's link points nowhere, as a
# CD-ROM drive without its medium), bytes to fill, volume label (Wine reads it from
# .windows-label in the drive's root) and the kind in Wine's drive settings (None: a fixed disk).
DRIVES = [
    ("D", "64m", 20 * MIB, "DONNÉES", None),      # a label outside ASCII; filled past the
                                                  # threshold later
    ("E", "512k", 0, "", None),                   # at most 1 000 000 bytes: no size text at all
    ("F", "3g", 0, "SAUVEGARDE", None),           # gigabyte form
    ("G", "1200m", 1100 * MIB, "PLEIN", None),    # 8% free: above the threshold of 5
    ("H", "64m", 62 * MIB, "ARCHIVES", "cdrom"),  # 3% free: red texts, but a CD-ROM never alerts
    ("I", "256m", 0, "PARTAGE", "network"),       # a yellow bar
    ("J", None, 0, "", "cdrom"),                  # no medium
]
ALERT_FILL = 42 * MIB  # D: 62 MiB of 64 used, under 5% free
THRESHOLD = 5  # the track bar's start
# What GetDriveTypeA answers for each kind of Wine's drive settings.
KIND_CODES = {None: FIXED, "cdrom": CDROM, "network": REMOTE}

# Colours as the screen shows them (red, green, blue).
GREEN, RED, LIME, YELLOW, BLACK = (0, 128, 0), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 0)


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP)


def step(what):
    print(f"--- {what}", flush=True)


def enter_namespace():
    """Re-runs this script as PID 1 of private mount and PID namespaces, so that its mounts are
    seen by nobody else and every process it starts dies with it (a ctest timeout too)."""
    if os.environ.get(INSIDE) == "1":
        subprocess.run(["mount", "--make-rprivate", "/"], check=True)
        return
    if os.geteuid() != 0:
        skip("the end-to-end test mounts filesystems in a private namespace and needs root")
    missing = [t for t in ["wine", "wineserver", "Xvfb", "openbox", "unshare", "mount", "import",
                           "xdotool", "xprop", "xwininfo"]
               if shutil.which(t) is None]
    if missing:
        skip("missing tools (bash scripts/install-deps): " + " ".join(missing))
    try:
        import Xlib  # noqa: F401  the tray host's
    except ImportError:
        skip("python3-xlib is missing (bash scripts/install-deps)")
    os.environ[INSIDE] = "1"
    os.execvp("unshare", ["unshare", "--mount", "--pid", "--fork", "--kill-child",
                          "--mount-proc", sys.executable] + sys.argv)


def wait_for(what, check, timeout=PASS_WAIT, interval=0.5):
    """The end-to-end tests' poll, with a pass's time as its default."""
    return session_wait_for(what, check, timeout, interval)


class Wine:
    def __init__(self, prefix, env):
        self.prefix, self.env = prefix, env

    def run(self, *args, check=True):
        # Output through files, not pipes: a Wine process may start the desktop process
        # (explorer.exe), which inherits its standard handles and lives on; a pipe would then
        # never reach its end.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            code = subprocess.run([WINE_RUN, self.prefix] + list(args), env=self.env,
                                  cwd=os.path.join(self.prefix, "drive_c"), stdout=out,
                                  stderr=err, timeout=120).returncode
            out.seek(0)
            err.seek(0)
            if check and code != 0:
                raise AssertionError(f"{args} failed: {err.read().decode(errors='replace')}")
            return out.read().decode("utf-8")

    def start(self, *args):
        return subprocess.Popen([WINE_RUN, self.prefix] + list(args), env=self.env,
                                cwd=os.path.join(self.prefix, "drive_c"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def json_lines(self, *args):
        return [json.loads(line) for line in self.run(*args).splitlines() if line.strip()]

    def probe(self, what):
        return self.json_lines(r"C:\zalvek\zalvek_probe.exe", what)


class Desktop:
    """Xvfb with openbox and the XEmbed tray host; xdotool, xprop and screenshots on it."""

    def __init__(self, env, workdir):
        self.env, self.workdir = env, workdir
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"], pass_fds=[write],
                                stderr=subprocess.DEVNULL)
        self.processes = [xvfb]
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise AssertionError("Xvfb did not start")
            number += chunk
        env["DISPLAY"] = ":" + number.decode().strip()
        self.processes.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        self.tray_lines = queue.Queue()
        self.tray = subprocess.Popen([sys.executable, os.path.join(HERE, "xembed_tray.py")],
                                     env=env, stdout=subprocess.PIPE, text=True)
        self.processes.append(self.tray)
        threading.Thread(target=self._read_tray, daemon=True).start()
        self.tray_event("ready", 30)

    def close(self):
        """Ends what the desktop started, newest first (inside the test's namespace this happens
        by itself)."""
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()

    def _read_tray(self):
        for line in self.tray.stdout:
            self.tray_lines.put(line.strip())

    def tray_event(self, kind, timeout=PASS_WAIT):
        """The tray host's next line of that kind ("docked 0x..."): its window, or "" for ready."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.tray_lines.get(timeout=max(0.1, deadline - time.monotonic()))
            except queue.Empty:
                raise AssertionError(f"the tray host said no '{kind}' in {timeout} s") from None
            if line.split()[0] == kind:
                return line.split()[1] if " " in line else ""

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True, timeout=30)

    def close_request(self, window):
        """What a task bar's or a window manager's close command sends a window: the
        WM_DELETE_WINDOW message of the window manager protocols. (xdotool's windowclose
        destroys the X window instead, behind the program's back.)"""
        from Xlib import X, display
        from Xlib.protocol import event
        d = display.Display(self.env["DISPLAY"])
        try:
            target = d.create_resource_object("window", int(window))
            target.send_event(event.ClientMessage(
                window=target, client_type=d.intern_atom("WM_PROTOCOLS"),
                data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
            # A round trip, not a flush: the X server takes a client's hang-up for an error and
            # drops the requests of that client it has not read yet, and python-xlib's close
            # makes no round trip (libX11's does). On a busy server one close request in ten
            # or so was lost that way.
            d.sync()
        finally:
            d.close()

    def geometry(self, window):
        """(x, y, width, height) of an X window on the screen."""
        out = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True,
                             text=True, timeout=30, check=True).stdout
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                              "Width", "Height"))

    def window_icons(self, window):
        """The window's _NET_WM_ICON: a list of (width, height, ARGB pixels row by row)."""
        out = subprocess.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
                              "_NET_WM_ICON"], env=self.env, capture_output=True, text=True,
                             timeout=30).stdout
        values = [int(v) for v in out.partition("=")[2].replace(",", " ").split()]
        icons = []
        while len(values) >= 2:
            w, h = values[0], values[1]
            icons.append((w, h, values[2:2 + w * h]))
            values = values[2 + w * h:]
        return icons

    def program_windows(self, shown_only=True):
        """The X windows titled ZALVEK: the main window once shown (the task-bar entry of a
        minimized start is the only one before, and is not shown), and the about box while it
        is open."""
        search = ["xdotool", "search"] + (["--onlyvisible"] if shown_only else [])
        return subprocess.run(search + ["--name", "^ZALVEK$"], env=self.env, capture_output=True,
                              text=True, timeout=30).stdout.split()

    def program_window(self, shown_only=True):
        windows = self.program_windows(shown_only)
        return windows[0] if windows else None

    def screen(self, keep=None):
        path = os.path.join(self.workdir, "screen.ppm")
        subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", path],
                       env=self.env, check=True, timeout=60)
        if keep:
            subprocess.run(["convert", path, keep], check=True, timeout=60)
            print(f"screenshot: {keep}", flush=True)
        return Screen(path)


def make_drives(work, prefix):
    devices = os.path.join(prefix, "dosdevices")
    # Z: maps the whole Unix tree in a new prefix; the program would show it as a drive.
    os.remove(os.path.join(devices, "z:"))
    for letter, size, fill, label, _ in DRIVES:
        point = os.path.join(work, "drive-" + letter.lower())
        if size is None:
            os.symlink(point, os.path.join(devices, letter.lower() + ":"))  # nothing there
            continue
        os.makedirs(point)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", point], check=True)
        if fill:
            write_file(os.path.join(point, "filler"), fill)
        if label:
            with open(os.path.join(point, ".windows-label"), "w", encoding="utf-8") as f:
                f.write(label)
        os.symlink(point, os.path.join(devices, letter.lower() + ":"))


def write_file(path, size):
    with open(path, "wb") as f:
        block = b"\xA5" * MIB
        for _ in range(size // MIB):
            f.write(block)


def settings(wine, dpi):
    """French number settings, the screen's resolution as the user sets it (pixels per inch),
    and the drives' kinds as Wine's drive settings (winecfg) write them. Wine's mount manager
    reads the kinds once, when it starts with the session, so they are written in a session of
    their own, without a display, which must end before the test's session starts. `wine reg`
    writes HKLM\\Software in the 32-bit view (Wow6432Node), where the 64-bit mount manager never
    looks: /reg:64 writes the key it reads."""
    wine.run("reg", "add", r"HKCU\Control Panel\International", "/v", "sDecimal", "/d", SEP,
             "/f")
    wine.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
             "/d", str(dpi), "/f")
    for letter, _, _, _, kind in DRIVES:
        if kind:
            wine.run("reg", "add", r"HKLM\Software\Wine\Drives", "/v", letter.lower() + ":",
                     "/d", kind, "/f", "/reg:64")
    wine.run("--wait")


# --- the window as the probe reads it ---

def page_controls(controls):
    return [c for c in controls if c.get("parent") == "ZalvekPage"]


def row_controls(controls):
    """{letter: (letter label, rate label, comment label, bar)} of the probe's controls, each
    row's controls found by their common top edge."""
    page = page_controls(controls)
    letters = {c["top"]: c["text"] for c in page
               if c["class"] == "Static" and len(c["text"]) == 1 and c["text"].isupper()}
    rows = {}
    for top, letter in letters.items():
        texts = sorted((c for c in page if c["class"] == "Static" and c["top"] == top),
                       key=lambda c: c["left"])
        bars = [c for c in page if c["class"] == "msctls_progress32" and c["top"] == top]
        if len(texts) != 3 or len(bars) != 1:
            raise AssertionError(f"row {letter}: {len(texts)} labels, {len(bars)} bars")
        rows[letter] = (texts[0], texts[1], texts[2], bars[0])
    return rows


def rows_of(controls):
    """{letter: (rate text, comment text, bar position)}."""
    return {letter: (rate["text"], note["text"], bar["position"])
            for letter, (_, rate, note, bar) in row_controls(controls).items()}


def expected_rows(drives):
    """What each row must show for the drives as Wine reports them (zalvek_probe drives)."""
    rows = {"A": ("inconnu", "inconnu", 0), "B": ("inconnu", "inconnu", 0)}
    for d in drives:
        letter = d["root"][0]
        if not d["present"]:
            rows[letter] = ("...absent...", "", 0)
            continue
        cluster = d["sectorsPerCluster"] * d["bytesPerSector"]
        free, total = d["freeClusters"] * cluster, d["totalClusters"] * cluster
        rate = 100 * d["freeClusters"] // d["totalClusters"]
        rows[letter] = (f"{rate}%libre", comment(free, total, d["kind"], d["label"], SEP),
                        100 - rate)
    return rows


def row_of_c(drive, shown):
    """C: is the prefix's own folder, on a disk whose free space moves while the test runs: its
    row must be what the program writes for the free count the row itself shows."""
    match = re.match(r"[0-9,]+[MG]o \(([0-9]+)octets\) sur ", shown[1])
    if not match:
        return None
    cluster = drive["sectorsPerCluster"] * drive["bytesPerSector"]
    free_clusters = int(match.group(1)) // cluster
    return expected_rows([dict(drive, freeClusters=free_clusters)])["C"]


def check_wine_counts(drives, work):
    """Wine's answers for our tmpfs drives agree with statvfs, kinds and labels as set; the
    CD-ROM drive without its medium is in the system's drive map, of its kind, and fails the
    free-space query."""
    by_letter = {d["root"][0]: d for d in drives}
    for letter, size, _, label, kind in DRIVES:
        d = by_letter[letter]
        assert d["mapped"], letter
        assert d["kind"] == KIND_CODES[kind], (letter, d)
        if size is None:
            assert not d["present"], (letter, d)
            continue
        st = os.statvfs(os.path.join(work, "drive-" + letter.lower()))
        cluster = d["sectorsPerCluster"] * d["bytesPerSector"]
        assert d["present"], letter
        assert d["totalClusters"] * cluster == st.f_blocks * st.f_frsize, (letter, d, st)
        assert d["freeClusters"] * cluster == st.f_bavail * st.f_frsize, (letter, d, st)
        assert d["label"] == label, (letter, d)
    for letter in "KLMNOPQRSTUVWXYZ":
        assert not by_letter[letter]["present"], letter


def settle_rows(wine):
    """Waits until every row shows what the drives give, and returns the rows."""
    drives = wine.probe("drives")
    want = expected_rows(drives)
    c_drive = next(d for d in drives if d["root"] == "C:\\")

    def settled():
        shown = rows_of(wine.probe("window"))
        want["C"] = row_of_c(c_drive, shown["C"])
        return shown if shown == want else None

    try:
        return wait_for("every row as the drives give it", settled)
    except AssertionError:
        shown = rows_of(wine.probe("window"))
        for letter in sorted(set(want) | set(shown)):
            if want.get(letter) != shown.get(letter):
                print(f"{letter}: shown {shown.get(letter)!r}\n   want  {want.get(letter)!r}")
        raise


# --- pixels ---

def on_screen(form, control):
    """A control's rectangle on the screen: (x, y, width, height)."""
    return (form["clientLeft"] + control["left"], form["clientTop"] + control["top"],
            control["width"], control["height"])


def colour_count(screen, rect, colour):
    x, y, w, h = rect
    return sum(screen.pixel(i, j) == colour for i in range(x, x + w) for j in range(y, y + h))


def empty_part_pixel(screen, form, bar):
    """A pixel of the bar's empty (free) part, just inside its right edge, half-way down."""
    x, y, w, h = on_screen(form, bar)
    assert bar["position"] < 100, "a full bar has no empty part"
    return screen.pixel(x + w - 3, y + h // 2)


def text_colour(screen, form, label):
    """GREEN or RED, whichever the label's text is drawn in; fails when both or neither."""
    rect = on_screen(form, label)
    green, red = colour_count(screen, rect, GREEN), colour_count(screen, rect, RED)
    assert (green > 10) != (red > 10), f"{label['text']!r}: {green} green, {red} red pixels"
    return GREEN if green > 10 else RED


def picture_at(screen, x, y, picture):
    """Whether the picture (an XPM source, ARGB) is drawn with its top-left corner at (x, y):
    every opaque pixel in its colour."""
    w, h, pixels = picture
    for j in range(h):
        for i in range(w):
            p = pixels[j * w + i]
            if p >> 24 and screen.pixel(x + i, y + j) != ((p >> 16) & 255, (p >> 8) & 255, p & 255):
                return False
    return True


def picture_in(screen, rect, picture):
    """Whether the picture is drawn somewhere inside the rectangle."""
    x, y, w, h = rect
    pw, ph, _ = picture
    return any(picture_at(screen, x + i, y + j, picture)
               for j in range(h - ph + 1) for i in range(w - pw + 1))


def window_icon_is(desktop, name):
    """Whether the window's icon, as the window manager gets it, is the 16x16 picture of the
    image list. (Wine answers WM_GETICON only within the process, so the probe cannot ask; and
    the window class's icon, which shows until the window has an icon of its own, has a 32x32
    image besides.)"""
    icons = desktop.window_icons(desktop.program_window())
    return bool(icons) and all(xpm_picture.same_picture(i, xpm_picture.load(name)) for i in icons)


# --- the cases ---

def check_colours(wine, desktop, out):
    """Texts red below the threshold, green otherwise; the bar's empty part by kind (yellow for a
    network drive, lime for the others), since no drive alerts: the CD-ROM drive is below the
    threshold, and a CD-ROM never alerts, so the window's icon keeps the normal picture."""
    step("colours")
    kinds = {d["root"][0]: d["kind"] for d in wine.probe("drives")}
    controls = wine.probe("window")
    form = controls[0]
    screen = desktop.screen(os.path.join(out, "e2e-windows.png"))
    viewport = next(c for c in controls if c["class"] == "ZalvekViewport")
    seen_below = set()
    for letter, (_, rate, note, bar) in sorted(row_controls(controls).items()):
        if bar["top"] + bar["height"] > viewport["top"] + viewport["clientHeight"]:
            continue  # scrolled out of view
        match = RATE.match(rate["text"])
        if match:
            below = int(match.group(1)) < THRESHOLD
            if below:
                seen_below.add(kinds[letter])
            want = RED if below else GREEN
            assert text_colour(screen, form, rate) == want, letter
            assert text_colour(screen, form, note) == want, letter
            bar_colour = YELLOW if kinds[letter] == REMOTE else LIME
            assert empty_part_pixel(screen, form, bar) == bar_colour, letter
        elif rate["text"] == "...absent...":
            assert empty_part_pixel(screen, form, bar) == BLACK, letter
    assert seen_below == {CDROM}, seen_below  # what the case is about
    wait_for("the normal picture in the window's icon",
             lambda: window_icon_is(desktop, "information-16"), timeout=30)


def check_tray(wine, desktop, icon_window, out):
    step("tray icon and tooltip")
    rect = desktop.geometry(icon_window)
    desktop.xdotool("mousemove", "--sync", "700", "700")
    screen = desktop.screen(os.path.join(out, "e2e-windows-tray.png"))
    assert picture_in(screen, rect, xpm_picture.load("information-16")), (
        f"the docked icon at {rect} does not show the program's picture")
    x, y, w, h = rect
    desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2))
    tips = wait_for("the icon's tooltip",
                    lambda: [t for t in wine.probe("tips") if t["text"]], timeout=30)
    assert [t["text"] for t in tips] == [TIP], tips
    desktop.xdotool("mousemove", "--sync", "700", "700")


def check_menu(wine, desktop, icon_window, out):
    step("menu at the pointer")
    x, y, w, h = desktop.geometry(icon_window)
    pointer = (x + w // 2, y + h // 2)
    desktop.xdotool("mousemove", "--sync", *map(str, pointer), "click", "3")
    menus = wait_for("the popup menu", lambda: wine.probe("menus"), timeout=30)
    desktop.screen(os.path.join(out, "e2e-windows-menu.png"))
    assert len(menus) == 1, menus
    assert (menus[0]["left"], menus[0]["top"]) == pointer, (menus, pointer)
    desktop.xdotool("key", "Escape")
    wait_for("the menu to close", lambda: not wine.probe("menus"), timeout=30)


def c_rate(wine):
    return rows_of(wine.probe("window"))["C"][0]


def check_double_click(wine, desktop, icon_window):
    """A double click on the icon runs the layout: the rows read "inconnu" until the next pass.
    A pass may come between the click and the reading; then the click is tried again."""
    step("double click lays the rows out")
    x, y, w, h = desktop.geometry(icon_window)
    for _ in range(5):
        wait_for("a pass", lambda: RATE.match(c_rate(wine)))
        desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2),
                        "click", "--repeat", "2", "--delay", "80", "1")
        if c_rate(wine) == "inconnu":
            wait_for("the next pass", lambda: RATE.match(c_rate(wine)))
            return
    raise AssertionError("a double click on the icon never showed the rows laid out again")


def check_alert(wine, desktop, work, icon_window, out):
    step("alert")
    write_file(os.path.join(work, "drive-d", "more"), ALERT_FILL)
    settle_rows(wine)
    controls = wine.probe("window")
    form = controls[0]
    _, rate, note, bar = row_controls(controls)["D"]
    assert int(RATE.match(rate["text"]).group(1)) < 5, rate
    wait_for("the alert picture in the window's icon",
             lambda: window_icon_is(desktop, "alert-16"), timeout=30)
    rect = desktop.geometry(icon_window)
    screen = wait_for("the alert picture in the tray", lambda: (
        lambda s: s if picture_in(s, rect, xpm_picture.load("alert-16")) else None)(
            desktop.screen()), timeout=30)
    desktop.screen(os.path.join(out, "e2e-windows-alert.png"))
    assert text_colour(screen, form, rate) == RED
    assert text_colour(screen, form, note) == RED
    assert empty_part_pixel(screen, form, bar) == RED


def check_quit(wine, desktop, program, icon_window):
    step("quit from the menu")
    x, y, w, h = desktop.geometry(icon_window)
    desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "3")
    wait_for("the popup menu", lambda: wine.probe("menus"), timeout=30)
    desktop.xdotool("key", "q")  # the access key of "&Quitter"
    code = program.wait(timeout=60)
    assert code == 0, f"exit code {code}"
    assert desktop.tray_event("gone", 30) == icon_window


def report_failure(desktop, program, out):
    state = "running" if program.poll() is None else f"ended with {program.returncode}"
    print(f"the program is {state}", flush=True)
    try:
        print(f"shown X windows titled ZALVEK: {desktop.program_windows()}", flush=True)
    except Exception as error:
        print(f"no window list: {error}", flush=True)
    try:
        desktop.screen(os.path.join(out, "e2e-windows-failure.png"))
    except Exception as error:  # the display may be what failed
        print(f"no screenshot: {error}", flush=True)


def case_main(wine, desktop, work, out):
    step("rows")
    program = wine.start(r"C:\zalvek\zalvek.exe")
    try:
        shown = settle_rows(wine)
        form = wine.probe("window")[0]
        assert form["topmost"] and not form["sysmenu"] and form["caption"] and form["sizeable"], (
            form)
        for letter, (rate, text, bar) in sorted(shown.items()):
            print(f"{letter}: [{bar:3}] {rate:14} {text}")
        # The drive without its medium brought up no box of the system's.
        assert shown["J"] == ("...absent...", "", 0), shown["J"]
        assert wine.probe("boxes") == []
        icon_window = desktop.tray_event("docked")
        check_colours(wine, desktop, out)
        check_tray(wine, desktop, icon_window, out)
        check_menu(wine, desktop, icon_window, out)
        check_double_click(wine, desktop, icon_window)
        check_alert(wine, desktop, work, icon_window, out)
        check_quit(wine, desktop, program, icon_window)
    except BaseException:
        report_failure(desktop, program, out)
        raise


# --- the commands, from a minimized start ---

MENU_ITEMS = 6  # Restaurer, Réduire, Activer, (empty), &Quitter, A propos de...


def choose_from_tray_menu(wine, desktop, icon_window, index):
    """Opens the icon's menu and clicks its item `index` (0 for the first). The items are of one
    height, so the item's place follows from the menu's rectangle."""
    x, y, w, h = desktop.geometry(icon_window)
    desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "3")
    menu = wait_for("the popup menu", lambda: wine.probe("menus"), timeout=30)[0]
    item_y = menu["top"] + menu["height"] * (2 * index + 1) // (2 * MENU_ITEMS)
    desktop.xdotool("mousemove", "--sync", str(menu["left"] + menu["width"] // 2), str(item_y),
                    "click", "1")
    wait_for("the menu to close", lambda: not wine.probe("menus"), timeout=30)


def window_shown(wine):
    try:
        return wine.probe("window")[0]["visible"]
    except AssertionError:  # no window made yet
        return False


def case_commands(wine, desktop, work, out):
    step("minimized start")
    # As a shortcut set to "Minimized" starts it: the show command in the start information.
    program = wine.start("start", "/wait", "/min", r"C:\zalvek\zalvek.exe")
    try:
        icon_window = desktop.tray_event("docked")
        entry = wait_for("the task-bar entry", lambda: wine.probe("entry"), timeout=60)[0]
        assert entry == {"title": "ZALVEK", "visible": True, "minimized": True}, entry
        assert not window_shown(wine), "the main window was shown at a minimized start"
        time.sleep(6)  # a pass comes and goes: the window stays unshown
        assert not window_shown(wine)
        desktop.screen(os.path.join(out, "e2e-windows-minimized.png"))

        step("restored from the task bar")
        # What a click on its task-bar button does: the window manager activates it.
        x_entry = wait_for("the entry's X window",
                           lambda: desktop.program_window(shown_only=False), timeout=30)
        desktop.xdotool("windowactivate", x_entry)
        wait_for("the main window", lambda: window_shown(wine), timeout=60)
        assert wine.probe("entry")[0]["visible"] is False
        settle_rows(wine)  # laid out, and the passes fill the rows

        step("Réduire and Restaurer from the icon's menu")
        choose_from_tray_menu(wine, desktop, icon_window, 1)
        wait_for("the window hidden", lambda: not window_shown(wine), timeout=30)
        # Opened again right after: the menu works the next time too.
        choose_from_tray_menu(wine, desktop, icon_window, 0)
        wait_for("the window shown again", lambda: window_shown(wine), timeout=30)

        step("about box")
        choose_from_tray_menu(wine, desktop, icon_window, 5)
        box = wait_for("the about box", lambda: wine.probe("boxes"), timeout=30)[0]
        desktop.screen(os.path.join(out, "e2e-windows-about.png"))
        assert box["title"] == "ZALVEK", box
        assert any(c["class"] == "Static" and c["text"].startswith("Zalvek, version")
                   for c in box["controls"]), box
        ok = next(c for c in box["controls"] if c["class"] == "Button")
        desktop.xdotool("mousemove", "--sync", str(ok["left"] + ok["width"] // 2),
                        str(ok["top"] + ok["height"] // 2), "click", "1")
        wait_for("the box to close", lambda: not wine.probe("boxes"), timeout=30)
        # The box disabled the window while it was open (a modal box of the window's).
        wait_for("the window enabled again", lambda: wine.probe("window")[0]["enabled"],
                 timeout=30)

        step("a close request ends the program")
        # The box's X window may still be on the screen a moment after Windows hid it (under
        # load); a close request sent to it would be lost with it.
        end_by_close_request(desktop, program)
        assert desktop.tray_event("gone", 30) == icon_window
    except BaseException:
        report_failure(desktop, program, out)
        raise


# --- the layout's columns ---

def layout_columns(controls):
    """The header over the bars as (left, width), each row's bar as (left, width) and the left
    edge of its rate label, rows A to Z, as the probe reads their windows."""
    header = next(c for c in page_controls(controls)
                  if c["class"] == "Static" and c["text"] == "taux d'occupation")
    rows = row_controls(controls)
    letters = sorted(rows)
    return {"header": (header["left"], header["width"]),
            "bars": [(rows[letter][3]["left"], rows[letter][3]["width"]) for letter in letters],
            "rates": [rows[letter][1]["left"] for letter in letters]}


def case_layout(wine, desktop, work, out):
    step("first showing")
    program = wine.start(r"C:\zalvek\zalvek.exe")
    try:
        icon_window = desktop.tray_event("docked")
        settle_rows(wine)  # laid out, and a pass has written the rows
        first = layout_columns(wine.probe("window"))
        print(f"first layout: header {first['header']}, rates at {first['rates'][0]}", flush=True)
        desktop.screen(os.path.join(out, "e2e-windows-layout.png"))
        check_columns(first, first, "first showing")

        check_double_click(wine, desktop, icon_window)
        check_columns(layout_columns(wine.probe("window")), first, "after a double click")

        step("Réduire and Restaurer from the icon's menu")
        choose_from_tray_menu(wine, desktop, icon_window, 1)
        wait_for("the window hidden", lambda: not window_shown(wine), timeout=30)
        choose_from_tray_menu(wine, desktop, icon_window, 0)
        wait_for("the window shown again", lambda: window_shown(wine), timeout=30)
        check_columns(layout_columns(wine.probe("window")), first, "after Réduire and Restaurer")
    except BaseException:
        report_failure(desktop, program, out)
        raise


# --- one program per session ---

def program_processes():
    """The Linux processes of zalvek.exe in the test's namespace (Wine puts the Windows path of
    the program as a process's first argument)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                first = f.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue  # gone meanwhile
        if first.lower().endswith("\\zalvek.exe"):
            found.append(int(entry))
    return found


def case_single(wine, desktop, work, out):
    step("first start, minimized")
    first = wine.start("start", "/wait", "/min", r"C:\zalvek\zalvek.exe")
    try:
        desktop.tray_event("docked")
        wait_for("the task-bar entry", lambda: wine.probe("entry"), timeout=60)
        assert not window_shown(wine)

        step("a second start shows the first one's window and ends")
        second = wine.start(r"C:\zalvek\zalvek.exe")
        code = second.wait(timeout=60)
        assert code == 0, f"the second start ended with {code}"
        wait_for("the first one's window", lambda: window_shown(wine), timeout=30)
        assert wine.probe("entry")[0]["visible"] is False
        assert first.poll() is None, "the first program ended"
        assert len(program_processes()) == 1, program_processes()
        settle_rows(wine)  # laid out, and the passes go on
        desktop.screen(os.path.join(out, "e2e-windows-single.png"))

        step("the first one killed, two starts at the same moment leave one program")
        for pid in program_processes():
            os.kill(pid, signal.SIGKILL)
        first.wait(timeout=60)
        wait_for("the window gone", lambda: not window_shown(wine), timeout=30)
        starts = [wine.start(r"C:\zalvek\zalvek.exe") for _ in range(2)]
        wait_for("one of the two ending", lambda: any(p.poll() is not None for p in starts),
                 timeout=60)
        ended = next(p for p in starts if p.poll() is not None)
        running = next(p for p in starts if p is not ended)
        assert ended.returncode == 0, f"the later start ended with {ended.returncode}"
        wait_for("the window", lambda: window_shown(wine), timeout=60)
        time.sleep(6)  # a pass comes and goes
        assert running.poll() is None, f"the program ended with {running.returncode}"
        assert len(program_processes()) == 1, program_processes()
        # Not ended with a close request here: after two starts at the same moment, Wine
        # sometimes leaves the survivor's window deaf to it (1 run in 4 or 5, also when the
        # program does nothing with the later start's request); the commands case covers it.
    except BaseException:
        report_failure(desktop, first, out)
        raise


# --- the choices kept between runs ---

SETTINGS_KEY = r"HKCU\Software\Zalvek"


def tool_bar(wine):
    """(track bar position, the number next to it, "Alerte active" ticked), or None before the
    window is there."""
    try:
        controls = wine.probe("window")
    except AssertionError:  # no window made yet
        return None
    tools = [c for c in controls if c.get("parent") not in ("ZalvekPage", None)]
    bar = next(c for c in tools if c["class"].lower() == "msctls_trackbar32")
    number = [c["text"] for c in tools if c["class"] == "Static" and c["text"].isdigit()]
    check = next(c for c in tools if c["class"] == "Button")
    return bar["position"], number[0] if number else None, check["checked"]


def end_by_close_request(desktop, program):
    main_window = wait_for("the main window alone titled ZALVEK", lambda: (
        lambda shown: shown[0] if len(shown) == 1 else None)(desktop.program_windows()),
        timeout=30)
    desktop.close_request(main_window)
    code = program.wait(timeout=60)
    assert code == 0, f"exit code {code}"


def kept_threshold(wine):
    out = wine.run("reg", "query", SETTINGS_KEY, "/v", "Threshold", check=False)
    found = re.search(r"Threshold\s+REG_\w+\s+(\S+)", out)
    return found.group(1) if found else None


def case_settings(wine, desktop, work, out):
    step("nothing kept: the design's values")
    assert kept_threshold(wine) is None
    program = wine.start(r"C:\zalvek\zalvek.exe")
    try:
        wait_for("the window", lambda: tool_bar(wine) == (5, "5", True), timeout=60)

        step("the threshold set with the keyboard")
        controls = wine.probe("window")
        form = controls[0]
        bar = next(c for c in controls if c["class"].lower() == "msctls_trackbar32")
        x, y, w, h = on_screen(form, bar)
        # A click on the channel gives the track bar the focus (and moves it by a page).
        desktop.xdotool("mousemove", "--sync", str(x + w * 3 // 4), str(y + h // 2), "click", "1")
        wait_for("the click", lambda: tool_bar(wine)[0] != 5, timeout=30)
        # Home (0), Right (a line step, 10), Page Down (a page step, 2).
        desktop.xdotool("key", "Home", "Right", "Next")
        wait_for("the threshold at 12", lambda: tool_bar(wine) == (12, "12", True), timeout=30)

        step("ended by a close request at once")
        end_by_close_request(desktop, program)
        assert kept_threshold(wine) == "12", kept_threshold(wine)

        step("started again")
        program = wine.start(r"C:\zalvek\zalvek.exe")
        wait_for("the window", lambda: tool_bar(wine) is not None, timeout=60)
        assert tool_bar(wine) == (12, "12", True), tool_bar(wine)
        desktop.screen(os.path.join(out, "e2e-windows-settings.png"))
        end_by_close_request(desktop, program)

        step("a threshold out of range in the key")
        wine.run("reg", "add", SETTINGS_KEY, "/v", "Threshold", "/d", "250", "/f")
        program = wine.start(r"C:\zalvek\zalvek.exe")
        wait_for("the window", lambda: tool_bar(wine) is not None, timeout=60)
        assert tool_bar(wine) == (5, "5", True), tool_bar(wine)
        end_by_close_request(desktop, program)
    except BaseException:
        report_failure(desktop, program, out)
        raise


# --- the trend of a drive ---

def case_trend(wine, desktop, work, out):
    step("a drive written at a steady rate")
    # F: is empty and 3 GiB: at 256 KiB a second it is full in about three hours and a half.
    writer = SteadyWriter(os.path.join(work, "drive-f", "journal"))
    writer.start()
    program = wine.start(r"C:\zalvek\zalvek.exe")
    try:
        # F:'s figures move at every pass: its rate is what tells that the passes run.
        wait_for("F:'s row", lambda: RATE.match(rows_of(wine.probe("window"))["F"][0]))
        started = time.monotonic()
        step("the tooltip of F:'s row")

        # The program's tooltip has a tool for each of the row's four controls once a trend
        # is there to show (a minute of passes).
        wait_for("the row's tools", lambda: any(t["tools"] >= 4 for t in wine.probe("tools")),
                 timeout=180, interval=5)
        print(f"tools {wine.probe('tools')}, {time.monotonic() - started:.0f} s after the first pass")

        def tip():
            controls = wine.probe("window")
            form = controls[0]
            bar = row_controls(controls)["F"][3]
            x, y, w, h = on_screen(form, bar)
            # Off the bar (below the window) and back, so that the tooltip shows the text of now.
            desktop.xdotool("mousemove", "--sync", "700", "900")
            desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2))
            shown = wait_for("the tooltip", lambda: [t["text"] for t in wine.probe("tips")
                                                    if t["text"]], timeout=30)
            return shown if any(PREDICTION.match(t) for t in shown) else None

        shown = wait_for("a prediction in the tooltip", tip, timeout=180, interval=5)
        print(f"F: {shown!r}, {time.monotonic() - started:.0f} s after the rows settled")
        assert writer.error is None, writer.error
        desktop.screen(os.path.join(out, "e2e-windows-trend.png"))
        desktop.xdotool("mousemove", "--sync", "700", "900")
    except BaseException:
        report_failure(desktop, program, out)
        raise
    finally:
        writer.stop()


# Each case, and the screen's resolution it runs at.
CASES = {"main": (case_main, 96), "commands": (case_commands, 96), "single": (case_single, 96),
         "settings": (case_settings, 96), "trend": (case_trend, 96),
         "layout-96": (case_layout, 96), "layout-120": (case_layout, 120)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("case", nargs="?", default="main", choices=sorted(CASES))
    args = parser.parse_args()
    enter_namespace()
    if not os.path.isdir(args.prefix):
        skip(f"no Wine prefix at {args.prefix} (the wine.prefix test makes it)")
    os.makedirs(args.out, exist_ok=True)

    step("prefix and drives")
    # A prefix is over a gigabyte: the case's work folder is one per build tree, removed at the
    # end and, should a run have been killed before its end, at the start of the next.
    work = os.path.join(os.path.abspath(args.out), f"wine-e2e-{args.case}")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        run_case(args, work)
    finally:
        # The tmpfs mounts would go with the namespace; unmounted now, only folders are left.
        for letter, _, _, _, _ in DRIVES:
            subprocess.run(["umount", "-l", os.path.join(work, "drive-" + letter.lower())],
                           stderr=subprocess.DEVNULL, check=False)
        shutil.rmtree(work, ignore_errors=True)


def run_case(args, work):
    prefix = os.path.join(work, "prefix")
    subprocess.run(["cp", "-a", args.prefix, prefix], check=True, timeout=120)
    program_dir = os.path.join(prefix, "drive_c", "zalvek")
    os.makedirs(program_dir)
    shutil.copy(args.program, program_dir)
    shutil.copy(args.probe, program_dir)
    make_drives(work, prefix)
    env = dict(os.environ)
    case, dpi = CASES[args.case]
    settings(Wine(prefix, {k: v for k, v in env.items() if k != "DISPLAY"}), dpi)

    # The display comes before the test's session: the first Wine process starts the prefix's
    # session (wineserver, the desktop process), and a session started without $DISPLAY has no
    # window driver for as long as it lasts.
    step("display and tray host")
    desktop = Desktop(env, work)
    wine = Wine(prefix, env)
    drives = wine.probe("drives")
    check_wine_counts(drives, work)
    assert wine.probe("decimal") == [SEP]

    try:
        case(wine, desktop, work, args.out)
    finally:
        wine.run("--stop", check=False)
        desktop.close()
    print(f"e2e.windows {args.case} passed")


if __name__ == "__main__":
    main()
