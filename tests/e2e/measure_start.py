"""Measures the start of the program on a virtual display against the smallest Qt window: from
the exec to the window mapped (found by xdotool among the visible windows of the process), the
two programs taking turns so that a drift of the machine's speed touches both alike.

Usage: measure_start.py --program build/dev/app/zalvek --minimal build/dev/tests/e2e/zalvek_minimal_window
       [--rounds 10]
Prints each program's median and the median of the round-by-round ratios.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Desktop  # noqa: E402


def time_to_window(desktop, program, name):
    started = time.monotonic()
    proc = desktop.run_program(program, {"LANG": "C.UTF-8"}, name=name)
    try:
        while time.monotonic() - started < 60:
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], env=desktop.env,
                capture_output=True).returncode == 0
            if found:
                return time.monotonic() - started
            time.sleep(0.005)
        raise RuntimeError(f"{name}'s window did not show within a minute")
    finally:
        proc.terminate()
        proc.wait(timeout=30)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--rounds", type=int, default=10)
    args = parser.parse_args()

    desktop = Desktop(tempfile.mkdtemp(prefix="zalvek-start-"), accessibility=False)
    try:
        desktop.start()
        times = {"zalvek": [], "minimal": []}
        for _ in range(args.rounds + 1):  # the first round warms the caches and is dropped
            times["minimal"].append(time_to_window(desktop, os.path.abspath(args.minimal),
                                                   "minimal"))
            times["zalvek"].append(time_to_window(desktop, os.path.abspath(args.program),
                                                  "zalvek"))
            time.sleep(0.5)  # the last one is gone before the next starts
        for name in times:
            times[name] = times[name][1:]
        ratios = [z / m for z, m in zip(times["zalvek"], times["minimal"])]
        for name, values in times.items():
            print(f"{name:8s} exec to window mapped: median {statistics.median(values) * 1000:6.1f} ms"
                  f" (min {min(values) * 1000:.1f}, max {max(values) * 1000:.1f})")
        print(f"ratio zalvek / minimal, round by round: median {statistics.median(ratios):.2f}"
              f" (min {min(ratios):.2f}, max {max(ratios):.2f})")
    finally:
        desktop.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
