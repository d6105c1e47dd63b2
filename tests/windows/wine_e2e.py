"""The real zalvek.exe under Wine, as a user would run it: a fresh Wine prefix whose drive letters
point at tmpfs mounts of chosen sizes (in a private mount namespace), Xvfb with openbox, French
number settings. The window is read back with zalvek_probe.exe, a small program of ours run under
the same Wine, and every row's texts must be, byte for byte, what the program writes for the
counts Wine gives; a screenshot is kept.

Usage: wine_e2e.py --prefix BUILT_PREFIX --program zalvek.exe --probe zalvek_probe.exe --out DIR
Needs root (mounts); skips with exit code 77 without it or without Wine or Xvfb.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from expected_rows import FIXED, comment  # noqa: E402  the rules, written a second time

SKIP = 77
INSIDE = "ZALVEK_WINE_E2E_INSIDE"
WINE_RUN = os.path.join(HERE, "wine-run")
SEP = ","
MIB = 1024 * 1024

# The drives the test makes: letter, tmpfs size, bytes to fill, volume label (Wine reads it
# from .windows-label in the drive's root). Wine reports each as a fixed disk.
DRIVES = [
    ("D", "64m", 20 * MIB, "DONNÉES"),     # a label outside ASCII
    ("E", "512k", 0, ""),                  # at most 1 000 000 bytes: no size text at all
    ("F", "3g", 0, "SAUVEGARDE"),          # gigabyte form
    ("G", "1200m", 1100 * MIB, "PLEIN"),   # 8% free
]


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP)


def enter_namespace():
    """Re-runs this script as PID 1 of private mount and PID namespaces, so that its mounts are
    seen by nobody else and every process it starts dies with it (a ctest timeout too)."""
    if os.environ.get(INSIDE) == "1":
        subprocess.run(["mount", "--make-rprivate", "/"], check=True)
        return
    if os.geteuid() != 0:
        skip("the end-to-end test mounts filesystems in a private namespace and needs root")
    missing = [t for t in ["wine", "wineserver", "Xvfb", "openbox", "unshare", "mount", "import"]
               if shutil.which(t) is None]
    if missing:
        skip("missing tools (bash scripts/install-deps): " + " ".join(missing))
    os.environ[INSIDE] = "1"
    os.execvp("unshare", ["unshare", "--mount", "--pid", "--fork", "--kill-child",
                          "--mount-proc", sys.executable] + sys.argv)


def wait_for(what, check, timeout=90.0, interval=0.5):
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            result = check()
            if result:
                return result
        except Exception as error:  # the program may be half-way through a pass
            last = error
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}"
                                 + (f" (last: {last})" if last else ""))
        time.sleep(interval)


class Wine:
    def __init__(self, prefix, env):
        self.prefix, self.env = prefix, env

    def run(self, *args, check=True):
        out = subprocess.run([WINE_RUN, self.prefix] + list(args), env=self.env,
                             cwd=os.path.join(self.prefix, "drive_c"), capture_output=True)
        if check and out.returncode != 0:
            raise AssertionError(f"{args} failed: {out.stderr.decode(errors='replace')}")
        return out.stdout.decode("utf-8")

    def start(self, *args):
        return subprocess.Popen([WINE_RUN, self.prefix] + list(args), env=self.env,
                                cwd=os.path.join(self.prefix, "drive_c"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def json_lines(self, *args):
        return [json.loads(line) for line in self.run(*args).splitlines() if line.strip()]


def start_display(env):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[write],
                            stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise AssertionError("Xvfb did not start")
        number += chunk
    env["DISPLAY"] = ":" + number.decode().strip()
    subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return xvfb


def make_drives(work, prefix):
    devices = os.path.join(prefix, "dosdevices")
    # Z: maps the whole Unix tree in a new prefix; the program would show it as a drive.
    os.remove(os.path.join(devices, "z:"))
    for letter, size, fill, label in DRIVES:
        point = os.path.join(work, "drive-" + letter.lower())
        os.makedirs(point)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", point], check=True)
        if fill:
            with open(os.path.join(point, "filler"), "wb") as f:
                f.truncate(0)
                block = b"\xA5" * MIB
                for _ in range(fill // MIB):
                    f.write(block)
        if label:
            with open(os.path.join(point, ".windows-label"), "w", encoding="utf-8") as f:
                f.write(label)
        os.symlink(point, os.path.join(devices, letter.lower() + ":"))


def french_numbers(wine):
    wine.run("reg", "add", r"HKCU\Control Panel\International", "/v", "sDecimal", "/d", SEP,
             "/f")


def rows_of(controls):
    """{letter: (rate text, comment text, bar position)} from the probe's list of controls,
    each row's controls found by their common top edge."""
    page = [c for c in controls if c.get("parent") == "ZalvekPage"]
    letters = {c["top"]: c["text"] for c in page
               if c["class"] == "Static" and len(c["text"]) == 1 and c["text"].isupper()}
    rows = {}
    for top, letter in letters.items():
        texts = sorted((c for c in page if c["class"] == "Static" and c["top"] == top),
                       key=lambda c: c["left"])
        bars = [c for c in page if c["class"] == "msctls_progress32" and c["top"] == top]
        if len(texts) != 3 or len(bars) != 1:
            raise AssertionError(f"row {letter}: {len(texts)} labels, {len(bars)} bars")
        rows[letter] = (texts[1]["text"], texts[2]["text"], bars[0]["position"])
    return rows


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
    """Wine's answers for our tmpfs drives agree with statvfs, kinds and labels as set."""
    by_letter = {d["root"][0]: d for d in drives}
    for letter, _, _, label in DRIVES:
        d = by_letter[letter]
        st = os.statvfs(os.path.join(work, "drive-" + letter.lower()))
        cluster = d["sectorsPerCluster"] * d["bytesPerSector"]
        assert d["present"], letter
        assert d["totalClusters"] * cluster == st.f_blocks * st.f_frsize, (letter, d, st)
        assert d["freeClusters"] * cluster == st.f_bavail * st.f_frsize, (letter, d, st)
        assert d["kind"] == FIXED, (letter, d)
        assert d["label"] == label, (letter, d)
    for letter in "HIJKLMNOPQRSTUVWXYZ":
        assert not by_letter[letter]["present"], letter


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    enter_namespace()
    if not os.path.isdir(args.prefix):
        skip(f"no Wine prefix at {args.prefix} (the wine.prefix test makes it)")

    work = tempfile.mkdtemp(prefix="zalvek-wine-e2e-")
    prefix = os.path.join(work, "prefix")
    subprocess.run(["cp", "-a", args.prefix, prefix], check=True)  # fresh for this run
    program_dir = os.path.join(prefix, "drive_c", "zalvek")
    os.makedirs(program_dir)
    shutil.copy(args.program, program_dir)
    shutil.copy(args.probe, program_dir)
    make_drives(work, prefix)

    env = dict(os.environ)
    wine = Wine(prefix, env)
    french_numbers(wine)
    start_display(env)

    drives = wine.json_lines(r"C:\zalvek\zalvek_probe.exe", "drives")
    check_wine_counts(drives, work)
    assert wine.json_lines(r"C:\zalvek\zalvek_probe.exe", "decimal") == [SEP]

    program = wine.start(r"C:\zalvek\zalvek.exe")
    want = expected_rows(drives)
    c_drive = next(d for d in drives if d["root"] == "C:\\")

    def settled():
        shown = rows_of(wine.json_lines(r"C:\zalvek\zalvek_probe.exe", "window"))
        want["C"] = row_of_c(c_drive, shown["C"])
        return shown if shown == want else None

    try:
        shown = wait_for("every row as the drives give it", settled)
    except AssertionError:
        shown = rows_of(wine.json_lines(r"C:\zalvek\zalvek_probe.exe", "window"))
        for letter in sorted(set(want) | set(shown)):
            if want.get(letter) != shown.get(letter):
                print(f"{letter}: shown {shown.get(letter)!r}\n   want  {want.get(letter)!r}")
        raise

    form = wine.json_lines(r"C:\zalvek\zalvek_probe.exe", "window")[0]
    assert form["topmost"] and not form["sysmenu"] and form["caption"] and form["sizeable"], form
    for letter, (rate, text, bar) in sorted(shown.items()):
        print(f"{letter}: [{bar:3}] {rate:14} {text}")

    os.makedirs(args.out, exist_ok=True)
    shot = os.path.join(args.out, "e2e-windows.png")
    subprocess.run(["import", "-window", "root", shot], env=env, check=True)
    print(f"screenshot: {shot}")
    program.terminate()
    wine.run("--stop")
    print("e2e.windows passed")


if __name__ == "__main__":
    main()
