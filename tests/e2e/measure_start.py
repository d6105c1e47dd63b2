"""Measures the start of the program on a virtual display against the smallest Qt window: from
the exec to the window drawn (its first drawing, when the user sees it) and, apart, to the window
mapped, the programs taking turns so that a drift of the machine's speed touches them alike. The
tests' map watch starts each program and hears of the map and the drawing from the X server;
nothing polls the display while the program starts.

Usage: measure_start.py --program build/dev/app/zalvek --minimal build/dev/tests/e2e/zalvek_minimal_window
       --watch build/dev/tests/e2e/zalvek_map_watch
       [--rounds 10] [--dead-share build/dev/tests/e2e/zalvek_network_share]
       [--other NAME=PATH ...]
Prints each program's medians and the medians of the round-by-round ratios, drawn and mapped. Other builds of the
program given with --other (say the one before a change) take their turns in the same rounds, so
that builds measured side by side share the machine's drifts. With --dead-share (root),
both start in a private mount namespace where a network share's server has stopped answering
(the tests' FUSE server, stopped with SIGSTOP) at /media/dead.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Desktop, enter_namespace, wait_for  # noqa: E402


def time_to_window(desktop, watch, program, name):
    """(mapped, drawn) in seconds from the exec."""
    env = dict(desktop.env, LANG="C.UTF-8")
    with open(os.path.join(desktop.workdir, f"{name}.log"), "a") as log:
        out = subprocess.run([watch, program], env=env, stdout=subprocess.PIPE, stderr=log,
                             text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError(f"{name}'s window was not mapped and drawn within a minute")
    mapped, drawn = (float(ms) / 1000 for ms in out.stdout.split())
    return mapped, drawn


def dead_share(server):
    """A share whose server has stopped answering, mounted at /media/dead."""
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "media", "/media"], check=True)
    os.makedirs("/media/dead", exist_ok=True)
    share = subprocess.Popen([server, "/media/dead", "1000", "500"])
    wait_for("the share", lambda: " /media/dead " in open("/proc/self/mountinfo").read(),
             timeout=10, interval=0.05)
    share.send_signal(signal.SIGSTOP)
    return share


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--watch", required=True, help="the tests' map watch")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--dead-share", help="the tests' network share server")
    parser.add_argument("--other", action="append", default=[], metavar="NAME=PATH",
                        help="another build of the program, measured in the same rounds")
    args = parser.parse_args()
    programs = [("minimal", args.minimal), ("zalvek", args.program)]
    programs += [tuple(other.split("=", 1)) for other in args.other]
    share = None
    if args.dead_share:
        enter_namespace()
        share = dead_share(os.path.abspath(args.dead_share))

    desktop = Desktop(tempfile.mkdtemp(prefix="zalvek-start-"), accessibility=False)
    try:
        desktop.start()
        times = {name: [] for name, _ in programs}
        for _ in range(args.rounds + 1):  # the first round warms the caches and is dropped
            for name, program in programs:
                times[name].append(time_to_window(desktop, os.path.abspath(args.watch),
                                                  os.path.abspath(program), name))
            time.sleep(0.5)  # the last one is gone before the next starts
        for name in times:
            times[name] = times[name][1:]
        for moment, index in (("drawn", 1), ("mapped", 0)):
            for name, values in times.items():
                values = [value[index] * 1000 for value in values]
                print(f"{name:8s} exec to window {moment:6s}: median {statistics.median(values):6.1f} ms"
                      f" (min {min(values):.1f}, max {max(values):.1f})")
            for name, _ in programs[1:]:
                ratios = [z[index] / m[index] for z, m in zip(times[name], times["minimal"])]
                print(f"ratio {name} / minimal, {moment}, round by round: median "
                      f"{statistics.median(ratios):.2f} (min {min(ratios):.2f}, max {max(ratios):.2f})")
    finally:
        if share is not None:
            share.send_signal(signal.SIGCONT)  # the programs' stuck requests end
            share.terminate()
            share.wait(timeout=30)
        desktop.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
