"""Measures the program at rest on a virtual display, against the smallest Qt window:
resident memory after a minute, and wake-ups per minute: the moments the process does anything
at all (bursts of activity, found by sampling its threads' context switch counts every 20 ms),
and the context switches of all its threads (the scheduler's count of every time a thread slept
and was woken, or was preempted).

Usage: measure_idle.py --program build/dev/app/zalvek --minimal build/dev/tests/e2e/zalvek_minimal_window
       [--seconds 60] [--tray]
Prints one line per program and a breakdown of wake-ups by thread. With --tray, the program is
measured twice more: its icon docked in an XEmbed tray host (trayer), and its icon registered
with a StatusNotifierWatcher (the end-to-end tests' own); without it, no notification area runs
and the icon shows nowhere.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Desktop, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TRAY_HOSTS = {
    "trayer": ["trayer", "--edge", "top", "--align", "left", "--widthtype", "request",
               "--height", "32", "--heighttype", "pixel"],
    "sni": [sys.executable, os.path.join(HERE, "sni_watcher.py")],
}


def status_field(path, field):
    with open(path) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def switches(pid):
    """Context switches so far, by thread (name and id)."""
    counts = {}
    task_dir = f"/proc/{pid}/task"
    for tid in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{tid}/comm") as f:
                name = f.read().strip()
            status = f"{task_dir}/{tid}/status"
            counts[(name, tid)] = (status_field(status, "voluntary_ctxt_switches") +
                                   status_field(status, "nonvoluntary_ctxt_switches"))
        except FileNotFoundError:
            pass  # a thread that just ended
    return counts


def measure(desktop, program, name, seconds, tray_host=None):
    host = desktop.spawn(f"{name}-host", TRAY_HOSTS[tray_host]) if tray_host else None
    if host is not None:
        time.sleep(2)  # the notification area is there before the program starts
    proc = desktop.run_program(program, {"LANG": "C.UTF-8"}, name=name)
    wait_for(f"{name}'s window", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], env=desktop.env,
        capture_output=True).returncode == 0, timeout=60)
    time.sleep(20)  # start-up and the first passes are over
    before = switches(proc.pid)
    started = time.monotonic()
    bursts, last_active, previous = [], None, sum(before.values())
    while time.monotonic() - started < seconds:
        time.sleep(0.02)
        now, total = time.monotonic(), sum(switches(proc.pid).values())
        if total != previous:
            # Activity within 200 ms of the last belongs to the same burst (one pass).
            if last_active is None or now - last_active > 0.2:
                bursts.append(now)
            last_active = now
        previous = total
    elapsed = time.monotonic() - started
    after = switches(proc.pid)
    rss = status_field(f"/proc/{proc.pid}/status", "VmRSS")
    per_thread = {}
    for key, count in after.items():
        per_thread[key[0]] = per_thread.get(key[0], 0) + count - before.get(key, 0)
    total = sum(per_thread.values()) * 60.0 / elapsed
    proc.terminate()
    proc.wait(timeout=30)
    if host is not None:
        host.terminate()
        host.wait(timeout=30)
    # From the first burst to the last, so that a pass at either edge of the minute does not
    # count as a thirteenth.
    if len(bursts) >= 2:
        per_minute = (len(bursts) - 1) * 60.0 / (bursts[-1] - bursts[0])
    else:
        per_minute = len(bursts) * 60.0 / elapsed
    return rss, per_minute, total, {k: v * 60.0 / elapsed for k, v in per_thread.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--tray", action="store_true",
                        help="measure the program with each kind of notification area too")
    args = parser.parse_args()

    workdir = tempfile.mkdtemp(prefix="zalvek-measure-")
    desktop = Desktop(workdir, accessibility=False)
    try:
        desktop.start()
        results = {}
        runs = [("minimal Qt window", args.minimal, None), ("zalvek", args.program, None)]
        if args.tray:
            runs += [("zalvek, XEmbed tray", args.program, "trayer"),
                     ("zalvek, SNI watcher", args.program, "sni")]
        for name, program, tray_host in runs:
            results[name] = measure(desktop, os.path.abspath(program),
                                    name.replace(" ", "-").replace(",", ""), args.seconds,
                                    tray_host)
        for name, (rss, bursts, switched, threads) in results.items():
            detail = ", ".join(f"{t} {n:.0f}" for t, n in sorted(threads.items()) if n >= 0.5)
            print(f"{name:20s} resident {rss / 1024:6.1f} MiB   wakes up {bursts:4.1f} times/min"
                  f"   context switches {switched:5.0f}/min ({detail or 'none'})")
        extra = results["zalvek"][0] - results["minimal Qt window"][0]
        print(f"zalvek uses {extra / 1024:.1f} MiB more than the minimal Qt window")
        for name in results:
            if name.startswith("zalvek, "):
                extra = results[name][0] - results["zalvek"][0]
                print(f"{name} uses {extra / 1024:.1f} MiB more than zalvek with no tray")
    finally:
        desktop.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
