"""Measures the program at rest on a virtual display, against the smallest Qt window and against
conky showing two file-system bars updated every 5 s: resident memory after a minute, and
per minute: the moments the process does anything at all (bursts of activity, found by
sampling its threads' context switch counts every 20 ms), the wake-ups of all its threads (the
sum of their voluntary context switches: each is a sleep, so a wake-up follows), all their
context switches (voluntary and preempted), and the CPU time of the process (user + system).

Usage: measure_idle.py --program build/dev/app/zalvek --minimal build/dev/tests/e2e/zalvek_minimal_window
       [--seconds 60] [--tray] [--no-conky] [--busy-root] [--other NAME=PATH ...] [--rounds N]
Prints one line per program and a breakdown of wake-ups by thread. Other builds of the program
(--other) are measured in the same run, after it; with --rounds, every program is measured that
many times, in turns (each round starts with the next program), and each round is printed. With --tray, the program is
measured twice more: its icon docked in an XEmbed tray host (trayer), and its icon registered
with a StatusNotifierWatcher (the end-to-end tests' own); without it, no notification area runs
and the icon shows nowhere. With --busy-root, a file on / changes size every second while the
programs run, so that the free space of / (and the texts that show it) change at every pass, as
on a machine in use.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Desktop, wait_for  # noqa: E402
from proc_stats import (bursts_per_minute, status_field, thread_counts,  # noqa: E402
                        watch_bursts)

HERE = os.path.dirname(os.path.abspath(__file__))
TRAY_HOSTS = {
    "trayer": ["trayer", "--edge", "top", "--align", "left", "--widthtype", "request",
               "--height", "32", "--heighttype", "pixel"],
    "sni": [sys.executable, os.path.join(HERE, "sni_watcher.py")],
}


def cpu_seconds(pid):
    """Time on a CPU of the threads alive now, in nanoseconds as the scheduler counts it."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def voluntary(pid):
    """Voluntary context switches so far, by thread."""
    return thread_counts(pid, "voluntary_ctxt_switches")


def conky_config(workdir, xft):
    """conky with two file-system bars, / and /tmp, drawn in a window of its own every 5 s; its
    texts in the X server's own bitmap fonts, or anti-aliased through Xft as the program draws
    its own (conky's default)."""
    path = os.path.join(workdir, f"conky-{'xft' if xft else 'core'}.conf")
    with open(path, "w") as f:
        f.write("conky.config = {\n"
                "  update_interval = 5, out_to_x = true, out_to_console = false,\n"
                "  own_window = true, own_window_type = 'normal', own_window_title = 'conky',\n"
                f"  double_buffer = true, background = false, use_xft = {'true' if xft else 'false'},\n"
                "}\n"
                "conky.text = [[\n"
                "/ ${fs_free /} ${fs_bar 6 /}\n"
                "/tmp ${fs_free /tmp} ${fs_bar 6 /tmp}\n"
                "]]\n")
    return path


class RootWriter:
    """Rewrites a file under `folder` (on /) with another size every second until stopped."""

    def __init__(self, folder="/var/tmp"):
        self._stop = threading.Event()
        fd, self._path = tempfile.mkstemp(prefix="zalvek-busy-root-", dir=folder)
        os.close(fd)
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        size = 0
        while not self._stop.wait(1.0):
            size = (size + 37) % 512
            with open(self._path, "wb") as f:
                f.write(b"\0" * (size * 4096 + 4096))
                f.flush()
                os.fsync(f.fileno())

    def stop(self):
        self._stop.set()
        self._thread.join()
        os.unlink(self._path)


def measure(desktop, program, name, seconds, tray_host=None):
    host = desktop.spawn(f"{name}-host", TRAY_HOSTS[tray_host]) if tray_host else None
    if host is not None:
        time.sleep(2)  # the notification area is there before the program starts
    proc = desktop.run_program(program[0], {"LANG": "C.UTF-8"}, name=name, args=program[1:])
    # conky sets no _NET_WM_PID on its window: found by its title.
    find = (["--name", "^conky$"] if os.path.basename(program[0]) == "conky"
            else ["--pid", str(proc.pid)])
    wait_for(f"{name}'s window", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible"] + find, env=desktop.env,
        capture_output=True).returncode == 0, timeout=60)
    time.sleep(20)  # start-up and the first passes are over
    woken_before, cpu_before = voluntary(proc.pid), cpu_seconds(proc.pid)
    bursts, elapsed, before, after = watch_bursts(proc.pid, seconds)
    woken_after = voluntary(proc.pid)
    woken_by = {}
    for key, count in woken_after.items():
        woken_by[key[0]] = woken_by.get(key[0], 0) + (count - woken_before.get(key, 0)) * 60.0 / elapsed
    woken = sum(woken_by.values())
    cpu = (cpu_seconds(proc.pid) - cpu_before) * 60.0 / elapsed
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
    per_minute = bursts_per_minute(bursts, elapsed)
    return (rss, per_minute, total, {k: v * 60.0 / elapsed for k, v in per_thread.items()}, woken,
            cpu, woken_by)


def report(results, others):
    for name, (rss, bursts, switched, threads, woken, cpu, woken_by) in results.items():
        detail = ", ".join(f"{t} {n:.0f}" for t, n in sorted(threads.items()) if n >= 0.5)
        by = ", ".join(f"{t} {n:.1f}" for t, n in sorted(woken_by.items()) if n >= 0.05)
        print(f"{name:20s} resident {rss / 1024:6.1f} MiB   wakes up {bursts:4.1f} times/min"
              f"   wake-ups of all threads {woken:5.1f}/min ({by or 'none'})"
              f"   CPU {cpu * 1000:6.2f} ms/min"
              f"   context switches {switched:5.0f}/min ({detail or 'none'})", flush=True)
    for name in ("conky", "conky, Xft"):
        if name in results:
            ours, theirs = results["zalvek"][5], results[name][5]
            print(f"zalvek's CPU per minute {ours * 1000:.1f} ms against {name}'s "
                  f"{theirs * 1000:.1f} ms")
    extra = results["zalvek"][0] - results["minimal Qt window"][0]
    print(f"zalvek uses {extra / 1024:.1f} MiB more than the minimal Qt window")
    for name in results:
        if name.startswith("zalvek, "):
            extra = results[name][0] - results["zalvek"][0]
            print(f"{name} uses {extra / 1024:.1f} MiB more than zalvek with no tray")
        elif name != "zalvek" and name in others:
            ratio = results[name][5] / results["zalvek"][5] if results["zalvek"][5] else 0
            print(f"{name}'s CPU per minute {results[name][5] * 1000:.1f} ms, "
                  f"{ratio:.2f}x zalvek's")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--tray", action="store_true",
                        help="measure the program with each kind of notification area too")
    parser.add_argument("--no-conky", action="store_true", help="leave conky out")
    parser.add_argument("--busy-root", action="store_true",
                        help="change the free space of / every second while measuring")
    parser.add_argument("--other", action="append", default=[], metavar="NAME=PATH",
                        help="another build of the program, measured in the same run")
    parser.add_argument("--rounds", type=int, default=1,
                        help="measure every program this many times, in turns")
    args = parser.parse_args()
    writer = RootWriter() if args.busy_root else None

    workdir = tempfile.mkdtemp(prefix="zalvek-measure-")
    desktop = Desktop(workdir, accessibility=False)
    try:
        desktop.start()
        program = [os.path.abspath(args.program)]
        others = set()
        runs = [("minimal Qt window", [os.path.abspath(args.minimal)], None),
                ("zalvek", program, None)]
        for other in args.other:
            name, _, path = other.partition("=")
            others.add(name)
            runs.append((name, [os.path.abspath(path)], None))
        conky = shutil.which("conky")
        if conky and not args.no_conky:
            runs.append(("conky", [conky, "-c", conky_config(workdir, False)], None))
            runs.append(("conky, Xft", [conky, "-c", conky_config(workdir, True)], None))
        if args.tray:
            runs += [("zalvek, XEmbed tray", program, "trayer"),
                     ("zalvek, SNI watcher", program, "sni")]
        for round_ in range(args.rounds):
            results = {}
            turn = runs[round_ % len(runs):] + runs[:round_ % len(runs)]
            for name, command, tray_host in turn:
                results[name] = measure(desktop, command, name.replace(" ", "-").replace(",", ""),
                                        args.seconds, tray_host)
            if args.rounds > 1:
                print(f"--- round {round_ + 1} of {args.rounds}, in the order "
                      f"{', '.join(name for name, _, _ in turn)}")
            report(results, others)
    finally:
        if writer is not None:
            writer.stop()
        desktop.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
