"""A private desktop for the real program: Xvfb with openbox, a session D-Bus with the
accessibility bus, and helpers to read the window back, look at it and drive it.

Everything runs inside a private mount and PID namespace (see enter_namespace), so the mounts a
test makes are seen by the program and by nobody else, and every process started here dies with
the namespace even when the test itself is killed.
"""

import argparse
import ctypes
import ctypes.util
import inspect
import json
import os
import secrets
import shutil
import signal
import re
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
INSIDE_MARK = "ZALVEK_E2E_INSIDE"
SKIP = 77  # ctest's SKIP_RETURN_CODE

ATSPI_LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher",
                   "/usr/lib/at-spi2/at-spi-bus-launcher"]
TOOLS = ["Xvfb", "openbox", "dbus-daemon", "dbus-send", "xprop", "xdotool", "xwininfo", "import",
         "unshare", "mount", "umount", "mkfs.ext4", "losetup", "df"]


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP)


def enter_namespace():
    """Re-runs this script as PID 1 of a new PID and mount namespace with private mounts.

    unshare --kill-child takes the whole namespace down when unshare itself is killed (a ctest
    timeout), so no Xvfb, D-Bus or program outlives a test."""
    if os.environ.get(INSIDE_MARK) == "1":
        subprocess.run(["mount", "--make-rprivate", "/"], check=True)
        return
    if os.geteuid() != 0:
        skip("the end-to-end tests mount filesystems in a private namespace and need root")
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        skip("missing tools (bash scripts/install-deps): " + " ".join(missing))
    os.environ[INSIDE_MARK] = "1"
    cmd = ["unshare", "--mount", "--pid", "--fork", "--kill-child", "--mount-proc",
           sys.executable] + sys.argv
    os.execvp(cmd[0], cmd)


def wait_for(what, check, timeout=60.0, interval=0.5):
    """Polls check() until it returns something true; fails with `what` after timeout seconds."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            result = check()
            if result:
                return result
        except Exception as error:  # the program may be half-way through a pass
            last_error = error
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}"
                                 + (f" (last error: {last_error})" if last_error else ""))
        time.sleep(interval)


class Mounts:
    """Filesystems of chosen sizes, mounted for the program to find."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.points = []
        self.made_dirs = []

    def _mkdir(self, path):
        if not os.path.isdir(path):
            os.makedirs(path)
            self.made_dirs.append(path)

    def mount_point(self, path):
        """A directory for a mount that someone else makes (a FUSE server), unmounted at the
        end like the others."""
        self._mkdir(path)
        self.points.append(path)
        return path

    def tmpfs(self, path, size):
        self._mkdir(path)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "zalvek-e2e", path],
                       check=True)
        self.points.append(path)
        return path

    def ext4(self, path, megabytes, label):
        image = os.path.join(self.workdir, f"{label}.img")
        with open(image, "wb") as f:
            f.truncate(megabytes * 1024 * 1024)
        subprocess.run(["mkfs.ext4", "-q", "-F", "-L", label, image], check=True)
        self._mkdir(path)
        subprocess.run(["mount", "-o", "loop", image, path], check=True)
        self.points.append(path)
        return path

    @staticmethod
    def fill(path, megabytes, name="fill"):
        with open(os.path.join(path, name), "wb") as f:
            chunk = b"\xa5" * (1024 * 1024)
            for _ in range(megabytes):
                f.write(chunk)
            f.flush()
            os.fsync(f.fileno())

    def unmount(self, path):
        subprocess.run(["umount", path], check=True)
        self.points.remove(path)

    def close(self):
        for path in reversed(self.points):
            subprocess.run(["umount", "-l", path], check=False)
        self.points.clear()
        # The directories live in the shared file system; the mounts die with the namespace.
        for path in reversed(self.made_dirs):
            try:
                os.rmdir(path)
            except OSError:
                pass


class Desktop:
    """Xvfb, openbox, a session bus and the accessibility bus, and the program on them."""

    def __init__(self, workdir, size="1280x1024", accessibility=True):
        self.workdir = workdir
        self.size = size
        self.accessibility = accessibility
        self.procs = []
        self.env = dict(os.environ)
        self.display = None
        self.program = None
        self.log_path = None

    # --- starting ---

    def _spawn(self, name, cmd, **kwargs):
        log = open(os.path.join(self.workdir, f"{name}.log"), "wb")
        proc = subprocess.Popen(cmd, env=kwargs.pop("env", self.env), stdout=kwargs.pop(
            "stdout", log), stderr=log, start_new_session=True, **kwargs)
        self.procs.append((name, proc))
        return proc

    platform = "xcb"  # Qt's platform plugin for the program

    def start(self):
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=self.workdir)
        os.chmod(runtime, 0o700)
        # The user's settings too are the test's own: every run starts with none kept.
        self.env.update({"XDG_RUNTIME_DIR": runtime, "HOME": self.workdir,
                         "XDG_CONFIG_HOME": os.path.join(self.workdir, "config"),
                         "QT_QPA_PLATFORM": self.platform})
        if self.accessibility:
            self.env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        for var in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                    "AT_SPI_BUS_ADDRESS"):
            self.env.pop(var, None)
        self._start_display(runtime)
        self._start_buses()
        return self

    def _start_display(self, runtime):
        self._start_xvfb()
        self._start_openbox()

    def _start_xvfb(self):
        # Xvfb picks a free display number itself and writes it once it accepts clients.
        read_end, write_end = os.pipe()
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             f"{self.size}x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start; see xvfb.log")
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display

    def _start_openbox(self):
        self._spawn("openbox", ["openbox", "--sm-disable"])
        wait_for("openbox to manage the screen",
                 lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.xprop("-root",
                                                                          "_NET_SUPPORTING_WM_CHECK"))

    def _start_buses(self):
        bus = self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("the session bus did not start; see dbus.log")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        if not self.accessibility:
            return
        launcher = next((p for p in ATSPI_LAUNCHERS if os.path.exists(p)), None)
        if launcher is None:
            raise RuntimeError("at-spi-bus-launcher not found (package at-spi2-core)")
        self._spawn("atspi", [launcher, "--launch-immediately"])
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True).returncode == 0)

    def set_dpi(self, dpi):
        """The screen's resolution as desktops give it to programs: Xft.dpi in the X server's
        resources (what xrdb sets), read by a program when it starts."""
        subprocess.run(["xprop", "-display", self.display, "-root", "-f", "RESOURCE_MANAGER",
                        "8s", "-set", "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n"],
                       env=self.env, check=True, timeout=30)

    def listen_bells(self, listener):
        """Starts the tests' bell listener on the display; returns its record."""
        path = os.path.join(self.workdir, "bells.txt")
        self._spawn("bells", [listener], stdout=open(path, "wb"))
        bells = Bells(path)
        wait_for("the bell listener", bells.ready, timeout=30, interval=0.1)
        return bells

    def serve_network_share(self, server, mount_point, total_blocks, free_blocks):
        """Mounts the tests' FUSE server at mount_point, a network share of that many blocks of
        4096 bytes; it unmounts when it is stopped with the desktop."""
        self._spawn("share", [server, mount_point, str(total_blocks), str(free_blocks)])
        wait_for("the network share", lambda: os.statvfs(mount_point).f_blocks == total_blocks,
                 timeout=30, interval=0.1)
        return mount_point

    def spawn(self, name, cmd):
        """Starts a helper of the test (a tray host, ...) on this desktop; it ends with close().
        Its output goes to <name>.log in the work directory."""
        return self._spawn(name, cmd)

    def run_program(self, program, extra_env=None, name="zalvek", args=()):
        env = dict(self.env)
        env.update(extra_env or {})
        self.log_path = os.path.join(self.workdir, f"{name}.log")
        self.program = self._spawn(name, [program] + list(args), env=env)
        return self.program

    # --- looking ---

    def xprop(self, *args):
        return subprocess.run(["xprop", "-display", self.display] + list(args), env=self.env,
                              capture_output=True, text=True, timeout=30).stdout

    def window_id(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^ZALVEK$"],
                             env=self.env, capture_output=True, text=True, timeout=30).stdout
        ids = out.split()
        return ids[0] if ids else None

    def frame_geometry(self, window):
        """(x, y, width, height) of the window with the frame its window manager put round it."""
        out = subprocess.run(["xwininfo", "-display", self.display, "-id", window],
                             env=self.env, capture_output=True, text=True, timeout=30).stdout
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        x, y, w, h = (int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                               "Width", "Height"))
        extents = subprocess.run(["xprop", "-display", self.display, "-id", window,
                                  "_NET_FRAME_EXTENTS"],
                                 env=self.env, capture_output=True, text=True, timeout=30).stdout
        found = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", extents)
        left, right, top, bottom = (int(v) for v in found.groups()) if found else (0, 0, 0, 0)
        return x - left, y - top, w + left + right, h + top + bottom

    def screenshot(self, path):
        subprocess.run(["import", "-silent", "-display", self.display, "-window", "root", path],
                       env=self.env, check=True, timeout=60)
        return path

    def screen(self):
        """A screenshot to read pixels from."""
        path = os.path.join(self.workdir, "screen.ppm")
        subprocess.run(["import", "-silent", "-display", self.display, "-window", "root", "-depth", "8", path],
                       env=self.env, check=True, timeout=60)
        return Screen(path)

    def window_icons(self, window):
        """The window's _NET_WM_ICON: a list of (width, height, ARGB pixels row by row)."""
        out = self.xprop("-notype", "-id", window, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
        _, _, numbers = out.partition("=")
        values = [int(v) for v in numbers.replace(",", " ").split()]
        icons = []
        while len(values) >= 2:
            w, h = values[0], values[1]
            icons.append((w, h, values[2:2 + w * h]))
            values = values[2 + w * h:]
        return icons

    def read_window(self):
        """The program's window through the accessibility bus: one dict per object."""
        out = subprocess.run([sys.executable, os.path.join(HERE, "atspi_dump.py"), "zalvek"],
                             env=self.env, capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise RuntimeError("reading the window failed: " + out.stderr.strip()[-500:])
        return json.loads(out.stdout)

    def read_rows(self):
        """The 26 rows (rows_of) from a read that no pass landed in the middle of: a read asks
        the objects one by one, and a pass may change the window between two of its questions
        (a row's comment new, its rate still old). Reads again until two reads in a row agree."""
        before = rows_of(self.read_window())
        for _ in range(10):
            after = rows_of(self.read_window())
            if after == before:
                return after
            before = after
        raise RuntimeError("the window kept changing between two reads")

    # --- driving ---

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True, timeout=30)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def key(self, *keys):
        self.xdotool("key", *keys)

    def close_window(self, window):
        """Asks a window to close as the window manager does (WM_DELETE_WINDOW), whatever
        buttons the window let the window manager draw."""
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError(f"cannot open display {self.display}")
        try:
            event = Event()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = int(window, 0) if isinstance(window, str) else window
            event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            x11.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
            x11.XFlush(display)
        finally:
            x11.XCloseDisplay(display)

    # --- ending ---

    def program_alive(self):
        return self.program is not None and self.program.poll() is None

    def program_log(self):
        if self.log_path and os.path.exists(self.log_path):
            with open(self.log_path, errors="replace") as f:
                return f.read()[-4000:]
        return ""

    def report_failure(self, out, name):
        """After a failed case: the traceback, a screenshot e2e-<name>-failed.png in `out`, and
        the end of the program's output."""
        traceback.print_exc()
        if self.display:
            try:
                print("screenshot:", self.screenshot(os.path.join(out, f"e2e-{name}-failed.png")))
            except Exception:
                pass
        print("--- program output ---\n" + self.program_log())

    def close(self):
        for name, proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
        self.procs.clear()


class Bells:
    """The bells the X server rang, as the tests' listener wrote them down."""

    def __init__(self, path):
        self.path = path

    def _lines(self):
        with open(self.path) as f:
            return f.read().splitlines()

    def ready(self):
        return "ready" in self._lines()

    def times(self):
        """The server time of every bell so far, in milliseconds."""
        return [int(line.split()[1]) for line in self._lines() if line.startswith("bell ")]


def bursts(times, gap=1000):
    """Bell times grouped into bursts: the bells of one pass come within moments of each other,
    passes come seconds apart."""
    groups = []
    for t in times:
        if groups and t - groups[-1][-1] < gap:
            groups[-1].append(t)
        else:
            groups.append([t])
    return groups


class Screen:
    """A screenshot as binary PPM, read pixel by pixel."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = []
        pos = 0
        while len(fields) < 4:  # magic, width, height, maximum
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise RuntimeError(f"{path}: not an 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])


class Row:
    """What the window shows for one drive letter. The text colours are "r,g,b" as the
    accessibility bus gives them; the bar's extents are on the screen."""

    def __init__(self, letter, letter_text, rate, comment, bar, rate_colour=None,
                 comment_colour=None, bar_extents=None):
        self.letter, self.letter_text = letter, letter_text
        self.rate, self.comment, self.bar = rate, comment, bar
        self.rate_colour, self.comment_colour = rate_colour, comment_colour
        self.bar_extents = bar_extents

    def __eq__(self, other):
        return isinstance(other, Row) and vars(self) == vars(other)

    def __repr__(self):
        return f"{self.letter}: [{self.letter_text}] {self.rate!r} {self.comment!r} bar={self.bar}"


def rows_of(objects):
    """The 26 rows by letter, found by the accessible names the window gives its controls."""
    by_name = {o["name"]: o for o in objects}
    rows = {}
    for code in range(ord("A"), ord("Z") + 1):
        letter = chr(code) + ":"
        letter_label = by_name.get("Unité " + letter)
        rate = by_name.get(letter + " espace libre")
        comment = by_name.get(letter + " commentaire")
        bar = by_name.get(letter + " taux d'occupation")
        if None in (letter_label, rate, comment, bar):
            raise AssertionError(f"row {letter} is not complete in the accessibility tree")
        rows[chr(code)] = Row(chr(code), letter_label["text"], rate["text"], comment["text"],
                              bar["value"], rate.get("colour"), comment.get("colour"),
                              bar.get("extents"))
    return rows


def run_cases(cases, program_ends=False, options=None, desktop_for=None):
    """A test script's command line, --program PATH --out DIR CASE and the script's own options
    (name: help): runs the case on a desktop of its own in a private namespace, with a screenshot
    and the program's output when it fails. Unless the cases end the program themselves, it must
    still run at the end. desktop_for(case, workdir) makes the desktop where it is not Xvfb with
    openbox. Returns the exit code."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    for name, text in (options or {}).items():
        parser.add_argument(name, help=text)
    parser.add_argument("case", choices=sorted(cases))
    args = parser.parse_args()
    enter_namespace()

    os.makedirs(args.out, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix=f"zalvek-e2e-{args.case}-")
    token = secrets.token_hex(3)  # mount points of concurrent runs never meet
    mounts = Mounts(workdir)
    desktop = desktop_for(args.case, workdir) if desktop_for else Desktop(workdir)
    started = time.monotonic()
    try:
        desktop.start()
        case = cases[args.case]
        # A case that takes one more parameter gets the parsed options there.
        extra = [args] if len(inspect.signature(case).parameters) > 5 else []
        case(desktop, mounts, os.path.abspath(args.program), args.out, token, *extra)
        assert program_ends or desktop.program_alive(), "the program ended during the test"
        print(f"PASSED {args.case} in {time.monotonic() - started:.1f} s")
        return 0
    except Exception:
        traceback.print_exc()
        try:
            print("screenshot:", desktop.screenshot(os.path.join(args.out,
                                                                 f"e2e-{args.case}-failed.png")))
        except Exception:
            pass
        print("--- program output ---\n" + desktop.program_log())
        return 1
    finally:
        desktop.close()
        mounts.close()
        subprocess.run(["rm", "-rf", workdir], check=False)
