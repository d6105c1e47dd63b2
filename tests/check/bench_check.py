"""One zalvek-check run against check_disk and df on the same mounts, as whole processes, in
turns (zalvek-check, check_disk, df, zalvek-check, ...), so that the ratios stay fair when the
machine's speed drifts. Four memory file systems and a loop ext4 under /media, in a private mount
namespace; each program is given those five mounts, then every drive (check_disk without -p).

Prints, for each program, the median wall and CPU time (user + system, from the kernel's account
of the finished child) and the median of the round-by-round ratios to check_disk.

Usage: bench_check.py --check build/release/app/zalvek-check [--rounds 40]
                      [--also NAME=OTHER_BUILD/app/zalvek-check ...]   (root)
--also runs other builds of zalvek-check in the same rounds, to compare a change side by side.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

INSIDE = "ZALVEK_CHECK_BENCH_INSIDE"
CHECK_DISK = "/usr/lib/nagios/plugins/check_disk"
MIB = 1024 * 1024


def enter_namespace():
    if os.environ.get(INSIDE) == "1":
        subprocess.run(["mount", "--make-rprivate", "/"], check=True)
        return
    if os.geteuid() != 0:
        sys.exit("needs root: it mounts file systems in a private namespace")
    os.environ[INSIDE] = "1"
    os.execvp("unshare", ["unshare", "--mount", "--pid", "--fork", "--kill-child",
                          "--mount-proc", sys.executable] + sys.argv)


def mount_volumes(work):
    paths = []
    for name in "abcd":
        path = f"/media/zb-{name}"
        os.makedirs(path, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256m", "tmpfs", path], check=True)
        with open(os.path.join(path, "filler"), "wb") as f:
            f.write(b"\xA5" * 48 * MIB)
        paths.append(path)
    image, path = os.path.join(work, "e.img"), "/media/zb-e"
    with open(image, "wb") as f:
        f.truncate(64 * MIB)
    subprocess.run(["mkfs.ext4", "-q", "-F", "-L", "ZBENCH", image], check=True)
    os.makedirs(path, exist_ok=True)
    subprocess.run(["mount", "-o", "loop", image, path], check=True)
    return paths + [path]


def timed(command):
    """(wall seconds, CPU seconds) of one whole run."""
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - started
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode not in (0, 1, 2):
        raise SystemExit(f"{command} ended with {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def compare(title, commands, rounds):
    print(f"\n{title}")
    for name, command in commands.items():
        print(f"  {name:13} {' '.join(command)}")
    results = {name: [] for name in commands}
    for _ in range(2):  # warm-up: page cache, locale files
        for command in commands.values():
            timed(command)
    for _ in range(rounds):
        for name, command in commands.items():
            results[name].append(timed(command))
    base = results["check_disk"]
    print(f"  {'':13} {'wall ms':>9} {'cpu ms':>8} {'wall/check_disk':>16} {'cpu/check_disk':>15}")
    for name, runs in results.items():
        wall = statistics.median(r[0] for r in runs) * 1000
        cpu = statistics.median(r[1] for r in runs) * 1000
        wall_ratio = statistics.median(r[0] / b[0] for r, b in zip(runs, base))
        cpu_ratio = statistics.median(r[1] / b[1] for r, b in zip(runs, base) if b[1] > 0)
        print(f"  {name:13} {wall:9.1f} {cpu:8.1f} {wall_ratio:16.2f} {cpu_ratio:15.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", required=True)
    parser.add_argument("--rounds", type=int, default=40)
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PATH")
    args = parser.parse_args()
    checks = {"zalvek-check": os.path.abspath(args.check)}
    for other in args.also:
        name, _, path = other.partition("=")
        checks[name] = os.path.abspath(path)
    enter_namespace()
    if not os.path.exists(CHECK_DISK) or shutil.which("df") is None:
        sys.exit(f"{CHECK_DISK} and df are needed (bash scripts/install-deps)")
    with tempfile.TemporaryDirectory() as work:
        paths = mount_volumes(work)
        levels = ["-w", "10%", "-c", "5%"]
        chosen = [a for p in paths for a in ("-d", p)]
        compare("The same five mounts", {
            **{name: [path] + levels + chosen for name, path in checks.items()},
            "check_disk": [CHECK_DISK] + levels + [a for p in paths for a in ("-p", p)],
            "df": ["df"] + paths,
        }, args.rounds)
        compare("Every drive", {
            **{name: [path] + levels for name, path in checks.items()},
            "check_disk": [CHECK_DISK] + levels,
            "df": ["df"],
        }, args.rounds)


if __name__ == "__main__":
    main()
