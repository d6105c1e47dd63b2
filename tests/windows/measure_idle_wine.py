"""Measures zalvek.exe at rest under Wine, against the smallest Win32 window with a notification
icon (minimal_tray_window.exe) under the same Wine, each in a fresh prefix of its own, on a
virtual display with openbox and a tray host: resident memory of the program's process after a
minute, its wake-ups per minute (bursts of activity, found by sampling its threads' context
switch counts every 20 ms) and the context switches of its threads and of its wineserver, which
runs Wine's timers and message queues.

Usage: measure_idle_wine.py --prefix BUILT_PREFIX --program zalvek.exe
       --minimal minimal_tray_window.exe [--seconds 60]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from wine_e2e import Desktop, Wine, wait_for  # noqa: E402
from proc_stats import bursts_per_minute, status_field, switches, watch_bursts  # noqa: E402


def processes():
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    yield int(entry), f.read().split(b"\0")
            except OSError:
                pass


def find_program(windows_path):
    for pid, argv in processes():
        if argv and argv[0].decode(errors="replace") == windows_path:
            return pid
    return None


def find_wineserver(prefix):
    for pid, argv in processes():
        if argv and os.path.basename(argv[0].decode(errors="replace")).startswith("wineserver"):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0"):
                        return pid
            except OSError:
                pass
    return None


def measure(desktop, built_prefix, exe, title, seconds, work):
    prefix = os.path.join(work, os.path.splitext(os.path.basename(exe))[0] + "-prefix")
    subprocess.run(["cp", "-a", built_prefix, prefix], check=True, timeout=120)
    os.makedirs(os.path.join(prefix, "drive_c", "zalvek"))
    shutil.copy(exe, os.path.join(prefix, "drive_c", "zalvek"))
    wine = Wine(prefix, desktop.env)
    windows_path = "C:\\zalvek\\" + os.path.basename(exe)
    wine.start(windows_path)
    wait_for(f"{title}'s window", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], env=desktop.env,
        capture_output=True, timeout=30).returncode == 0, timeout=120)
    pid = wait_for("its process", lambda: find_program(windows_path), timeout=30)
    server = find_wineserver(prefix)
    time.sleep(20)  # start-up and the first passes are over
    server_before = switches(server)
    bursts, elapsed, before, after = watch_bursts(pid, seconds)
    server_after = switches(server)
    rss = status_field(f"/proc/{pid}/status", "VmRSS")
    per_minute = 60.0 / elapsed
    own = sum(after.get(t, 0) - before.get(t, 0) for t in after) * per_minute
    served = sum(server_after.get(t, 0) - server_before.get(t, 0)
                 for t in server_after) * per_minute
    wine.run("--stop", check=False)
    wakeups = bursts_per_minute(bursts, elapsed)
    return rss, wakeups, own, served


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()

    if not os.path.isdir(args.prefix):  # made by the tests' wine.prefix otherwise
        subprocess.run([os.path.join(HERE, "wine-run"), args.prefix, "--fresh"], check=True)
    work = tempfile.mkdtemp(prefix="zalvek-measure-wine-")
    desktop = Desktop(dict(os.environ), work)
    try:
        results = {}
        for name, exe, title in (("minimal Win32 window", args.minimal, "MINIMAL"),
                                 ("zalvek.exe", args.program, "ZALVEK")):
            results[name] = measure(desktop, os.path.abspath(args.prefix),
                                    os.path.abspath(exe), title, args.seconds, work)
        for name, (rss, wakeups, own, served) in results.items():
            print(f"{name:21s} resident {rss / 1024:6.1f} MiB   wakes up {wakeups:4.1f} times/min"
                  f"   context switches {own:5.0f}/min, its wineserver's {served:5.0f}/min")
        extra = results["zalvek.exe"][0] - results["minimal Win32 window"][0]
        print(f"zalvek.exe uses {extra / 1024:.1f} MiB more than the minimal Win32 window")
    finally:
        desktop.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
