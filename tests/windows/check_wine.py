"""zalvek-check.exe under Wine, as a monitoring engine's agent runs it: a copy of the test run's
Wine prefix whose drive letters D: and E: point at memory file systems of chosen sizes (in a
private mount namespace), D: with a label outside ASCII, French number settings. Checks the exit
codes, status lines, long output and performance data against the figures Wine gives (statvfs),
the textfile that --prometheus writes (promtool checks it where it is installed), and bad
arguments. No display is needed: the program is a console program.

Usage: check_wine.py --prefix BUILT_PREFIX --program zalvek-check.exe --out DIR
Needs root (mounts); skips with exit code 77 without it or without Wine.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from expected_rows import FIXED, comment  # noqa: E402  the rules, written again
from e2e_session import skip  # noqa: E402

INSIDE = "ZALVEK_CHECK_WINE_INSIDE"
WINE_RUN = os.path.join(HERE, "wine-run")
MIB = 1024 * 1024
SEP = ","
# letter, tmpfs size, MiB to fill, label (Wine reads it from .windows-label in the drive's root)
DRIVES = [("D", "64m", 62, "DONNÉES"), ("E", "64m", 58, "")]


def step(what):
    print(f"--- {what}", flush=True)


def enter_namespace():
    if os.environ.get(INSIDE) == "1":
        subprocess.run(["mount", "--make-rprivate", "/"], check=True)
        return
    if os.geteuid() != 0:
        skip("the test mounts file systems in a private namespace and needs root")
    missing = [t for t in ["wine", "wineserver", "unshare", "mount"] if shutil.which(t) is None]
    if missing:
        skip("missing tools (bash scripts/install-deps): " + " ".join(missing))
    os.environ[INSIDE] = "1"
    os.execvp("unshare", ["unshare", "--mount", "--pid", "--fork", "--kill-child",
                          "--mount-proc", sys.executable] + sys.argv)


class Wine:
    def __init__(self, prefix):
        self.prefix = prefix
        self.env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}

    def run(self, *args):
        """(exit code, standard output as UTF-8). Output through a file, not a pipe: a Wine
        process may leave the session's processes holding its handles. A run in which one of
        the test's drives read absent is made again, twice at most: a busy machine can hold a
        drive's worker thread past the pass's 50 ms deadline."""
        for _ in range(3):
            with tempfile.TemporaryFile() as out:
                code = subprocess.run([WINE_RUN, self.prefix] + list(args), env=self.env,
                                      cwd=os.path.join(self.prefix, "drive_c"), stdout=out,
                                      stderr=subprocess.DEVNULL, timeout=120).returncode
                out.seek(0)
                text = out.read().decode("utf-8")
            if not any(f"{letter}: ...absent..." in text for letter, _, _, _ in DRIVES):
                break
            print(f"{args}: a drive missed the deadline", flush=True)
        return code, text


def copy_prefix(built, prefix):
    """The built prefix, its files linked rather than copied (a prefix is over a gigabyte), but
    for the registry files, which Wine writes back."""
    subprocess.run(["cp", "-al", built, prefix], check=True, timeout=120)
    for name in os.listdir(prefix):
        if name.endswith(".reg"):
            path = os.path.join(prefix, name)
            data = open(path, "rb").read()
            os.remove(path)
            open(path, "wb").write(data)


def make_drives(work, prefix):
    devices = os.path.join(prefix, "dosdevices")
    os.remove(os.path.join(devices, "z:"))  # the whole Unix tree, in a new prefix
    paths = {}
    for letter, size, fill, label in DRIVES:
        point = os.path.join(work, "drive-" + letter.lower())
        os.makedirs(point)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", point], check=True)
        with open(os.path.join(point, "filler"), "wb") as f:
            for _ in range(fill):
                f.write(b"\xA5" * MIB)
        if label:
            with open(os.path.join(point, ".windows-label"), "w", encoding="utf-8") as f:
                f.write(label)
        os.symlink(point, os.path.join(devices, letter.lower() + ":"))
        paths[letter] = point
    return paths


def figures(path):
    """(free, total, whole free percentage) as Wine answers for a tmpfs: blocks of the file
    system, the available ones free."""
    st = os.statvfs(path)
    free, total = st.f_bavail * st.f_frsize, st.f_blocks * st.f_frsize
    return free, total, 100 * free // total


def run_case(args, work):
    prefix = os.path.join(work, "prefix")
    copy_prefix(args.prefix, prefix)
    shutil.copy(args.program, os.path.join(prefix, "drive_c", "zalvek-check.exe"))
    paths = make_drives(work, prefix)
    wine = Wine(prefix)
    try:
        check_program(wine, paths)
    finally:
        wine.run("--stop")


def check_program(wine, paths):
    code, _ = wine.run("reg", "add", r"HKCU\Control Panel\International", "/v", "sDecimal",
                       "/d", SEP, "/f")
    assert code == 0
    program = r"C:\zalvek-check.exe"

    step("exit codes, status lines, long output and performance data")
    code, out = wine.run(program, "-d", "D", "-d", "e:", "-w", "10%", "-c", "1%")
    lines = out.rstrip("\n").split("\n")
    status, _, perf = lines[0].partition(" | ")
    rates = {letter: figures(path)[2] for letter, path in paths.items()}
    assert rates == {"D": 3, "E": 9}, rates
    assert (code, status) == (1, "ZALVEK WARNING - D: 3%libre, E: 9%libre"), out
    want_lines, want_perf = [], []
    for letter, _, _, label in DRIVES:
        free, total, rate = figures(paths[letter])
        want_lines.append(f"{letter}: {rate}%libre {comment(free, total, FIXED, label, SEP)}")
        want_perf.append(f"'{letter}:'={free}B;{-(-total * 10 // 100)}:;{-(-total // 100)}:;0;"
                         f"{total} '{letter}: %libre'={rate}%;10:;1:;0;100")
    assert lines[1:] == want_lines, (lines, want_lines)
    assert perf == " ".join(want_perf), (perf, want_perf)

    cases = [
        (["-d", "D"], 2, "ZALVEK CRITICAL - D: 3%libre"),  # 5 % by default
        (["-d", "D", "-c", "2%"], 0, "ZALVEK OK - D: 3%libre"),
        (["-d", "E", "-w", "10%", "-w", "10M"], 1, "ZALVEK WARNING - E: 9%libre"),
        (["-d", "E", "-w", "10%", "-w", "5M"], 0, "ZALVEK OK - E: 9%libre"),
        (["-d", "Q"], 3, "ZALVEK UNKNOWN - Q: ...absent..."),
        (["-x", "fixed"], 3, "ZALVEK UNKNOWN - aucun lecteur"),
    ]
    for arguments, want_code, want_status in cases:
        code, out = wine.run(program, *arguments)
        assert code == want_code and out.split(" | ")[0].split("\n")[0] == want_status, (
            arguments, code, out)

    step("bad arguments, help, version")
    code, out = wine.run(program, "-w", "10 %")
    assert code == 3 and out.startswith("ZALVEK UNKNOWN - seuil « 10 % » invalide"), out
    assert "\nUsage : zalvek-check " in out, out
    code, out = wine.run(program, "--help")
    assert code == 0 and out.startswith("zalvek-check ") and "--prometheus" in out, out
    code, out = wine.run(program, "--version")
    assert code == 0 and re.fullmatch(r"zalvek-check \d+\.\d+\.\d+\n", out), out

    step("the Prometheus textfile, written in one step")
    textfile = os.path.join(wine.prefix, "drive_c", "textfile_inputs", "zalvek.prom")
    os.makedirs(os.path.dirname(textfile))
    for _ in range(2):  # the second run replaces the first's file
        code, out = wine.run(program, "--prometheus", r"C:\textfile_inputs\zalvek.prom",
                             "-d", "D")
        assert (code, out) == (0, ""), (code, out)
    assert os.listdir(os.path.dirname(textfile)) == ["zalvek.prom"]
    text = open(textfile, encoding="utf-8").read()
    free, total, _ = figures(paths["D"])
    labels = '{letter="D:",mountpoint="D:\\\\",kind="fixed",label="DONNÉES"}'
    for sample in (f"zalvek_free_bytes{labels} {free}", f"zalvek_size_bytes{labels} {total}",
                   f"zalvek_stuck{labels} 0", f"zalvek_alert{labels} 1"):
        assert sample + "\n" in text, (sample, text)
    if shutil.which("promtool"):
        checked = subprocess.run(["promtool", "check", "metrics"], stdin=open(textfile),
                                 capture_output=True, text=True, timeout=60)
        assert checked.returncode == 0, checked.stdout + checked.stderr
    code, out = wine.run(program, "--prometheus", r"C:\nowhere\zalvek.prom")
    assert code == 3 and out.startswith("ZALVEK UNKNOWN - impossible d'écrire "), out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.prefix, args.program = os.path.abspath(args.prefix), os.path.abspath(args.program)
    enter_namespace()
    if not os.path.isdir(args.prefix):
        skip(f"no Wine prefix at {args.prefix} (the wine.prefix test makes it)")
    code = subprocess.run([WINE_RUN, args.prefix, "--can-run", args.program]).returncode
    if code != 0:
        sys.exit(code)
    work = os.path.join(os.path.abspath(args.out), "wine-check")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        run_case(args, work)
    finally:
        for letter, _, _, _ in DRIVES:
            subprocess.run(["umount", "-l", os.path.join(work, "drive-" + letter.lower())],
                           stderr=subprocess.DEVNULL, check=False)
        shutil.rmtree(work, ignore_errors=True)
    print("e2e.windows.check passed", flush=True)


if __name__ == "__main__":
    main()
