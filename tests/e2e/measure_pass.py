"""What a pass at rest costs the whole program, against a bare loop, as whole processes side by
side: the CPU time of all their threads (the scheduler's nanoseconds) over some hundreds of
passes, each woken by its own 5 s timer, with nothing on the screen changing; and resident memory
at rest against the smallest Qt window.

The bare loop (zalvek_pass_cost rest) reads the mount table and calls statvfs on each volume the
window would show at each tick; the smallest Qt window doing the same on a Qt timer
(zalvek_qt_bare_loop, --qt-bare) tells what being woken through Qt's event loop costs. Each
volume count runs in a private mount namespace of its own (quiet_root.sh): / is a tmpfs that
nothing writes to, so the free space of C: and every text of the window stay the same, plus 23
tmpfs for 24 volumes; the counts run at the same time, each on its own virtual display. In a
round every process runs at once, started a fraction of the interval apart so that their passes
come in turns; each round starts with the next one.

Usage (root): measure_pass.py --program build/release/app/zalvek
    --minimal build/dev/tests/e2e/zalvek_minimal_window --bare build/dev/bench/zalvek_pass_cost
    [--qt-bare build/dev/bench/zalvek_qt_bare_loop] [--other NAME=PATH ...] [--passes 100]
    [--rounds 3] [--volumes 1 24]
Other builds of the program (--other, an older commit's, say) run in the same rounds.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import Desktop, wait_for  # noqa: E402
from measure_idle import RootWriter  # noqa: E402
from proc_stats import status_field, thread_counts  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
INTERVAL = 5.0  # the program's pass interval, which it does not let be changed
SETTLE = 20.0  # the start and the first passes are over
QT_BARE = "Qt window, bare pass"


def cpu_ns(pid):
    """Time on a CPU of the threads alive now, in nanoseconds as the scheduler counts it, by
    thread name (the main thread is "main")."""
    by_thread = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = "main" if int(tid) == pid else f.read().strip()
        except FileNotFoundError:
            continue
        by_thread[name] = by_thread.get(name, 0) + ns
    return by_thread


def wakeups(pid):
    return sum(thread_counts(pid, "voluntary_ctxt_switches").values())


def one_round(desktop, programs, minimal, bare, passes, first):
    """Runs every process at once for `passes` intervals: {name: (CPU µs a pass, wake-ups a pass,
    resident KiB, {thread: CPU µs a pass})}."""
    turn = programs[first % len(programs):] + programs[:first % len(programs)]
    procs = {}
    try:
        procs["minimal Qt window"] = desktop.run_program(minimal, {"LANG": "C.UTF-8"},
                                                         name="minimal")
        for i, (name, path) in enumerate(turn):
            if i:
                time.sleep(INTERVAL / len(turn))
            if path == bare:
                procs[name] = desktop.run_program(bare, name="bare", args=["rest"])
                continue
            # A runtime directory of its own: one program per user would end the second build.
            runtime = tempfile.mkdtemp(prefix="runtime-", dir=desktop.workdir)
            procs[name] = desktop.run_program(path, {"LANG": "C.UTF-8", "XDG_RUNTIME_DIR": runtime},
                                              name=name.replace(" ", "-"))
            wait_for(f"{name}'s window", lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(procs[name].pid)],
                env=desktop.env, capture_output=True).returncode == 0, timeout=60)
        time.sleep(SETTLE)
        started = time.monotonic()
        cpu0 = {n: cpu_ns(p.pid) for n, p in procs.items()}
        woken0 = {n: wakeups(p.pid) for n, p in procs.items()}
        time.sleep(passes * INTERVAL)
        elapsed = time.monotonic() - started
        counted = round(elapsed / INTERVAL)
        result = {}
        for name, proc in procs.items():
            if proc.poll() is not None:
                raise RuntimeError(f"{name} ended during the measure")
            cpu = cpu_ns(proc.pid)
            threads = {t: (ns - cpu0[name].get(t, 0)) / 1e3 / counted for t, ns in cpu.items()}
            result[name] = (sum(threads.values()), (wakeups(proc.pid) - woken0[name]) / counted,
                            status_field(f"/proc/{proc.pid}/status", "VmRSS"), threads)
        return result
    finally:
        for proc in procs.values():
            proc.terminate()
        for proc in procs.values():
            proc.wait(timeout=30)


def inside(args):
    """One volume count, in its quiet namespace: one JSON line per round."""
    programs = [("zalvek", os.path.abspath(args.program))]
    programs += [(o.partition("=")[0], os.path.abspath(o.partition("=")[2])) for o in args.other]
    if args.qt_bare:
        programs.append((QT_BARE, os.path.abspath(args.qt_bare)))
    bare = os.path.abspath(args.bare)
    programs.append(("bare loop", bare))
    workdir = tempfile.mkdtemp(prefix="zalvek-measure-pass-")
    desktop = Desktop(workdir, accessibility=False)
    # The quiet root's own tmpfs, written every second: the C: comment changes at every pass.
    writer = RootWriter("/") if args.busy_root else None
    try:
        desktop.start()
        for r in range(args.rounds):
            result = one_round(desktop, programs, os.path.abspath(args.minimal), bare,
                               args.passes, r)
            print(json.dumps({"volumes": args.inside, "round": r + 1, "result": result}),
                  flush=True)
    finally:
        desktop.close()
        if writer is not None:
            writer.stop()
    return 0


def summary(rounds, names):
    for volumes in sorted({r["volumes"] for r in rounds}):
        print(f"--- {volumes} volume{'s' if volumes > 1 else ''}: CPU a pass, all threads "
              f"(wake-ups a pass), ratio to the bare loop of the same round")
        ratios = {n: [] for n in names}
        for r in (r for r in rounds if r["volumes"] == volumes):
            res = r["result"]
            base = res["bare loop"][0]
            line = []
            for name in names + ["bare loop"]:
                cpu, woken = res[name][:2]
                text = f"{name} {cpu:7.1f} µs ({woken:.2f})"
                if name != "bare loop":
                    ratios[name].append(cpu / base)
                    text += f" {cpu / base:.2f}x"
                line.append(text)
            print(f"round {r['round']}: " + "   ".join(line))
            for name in names:
                print(f"    {name} by thread: " + ", ".join(
                    f"{t} {us:.1f} µs" for t, us in sorted(res[name][3].items()) if us >= 0.05))
        for name in names:
            if ratios[name]:
                print(f"{name}: median {statistics.median(ratios[name]):.2f}x the bare loop "
                      f"({min(ratios[name]):.2f}-{max(ratios[name]):.2f})")
    print("--- resident memory at rest against the smallest Qt window (same round)")
    for r in rounds:
        res = r["result"]
        minimal = res["minimal Qt window"][2]
        print(f"{r['volumes']} volumes, round {r['round']}: minimal Qt window "
              f"{minimal / 1024:.1f} MiB   " + "   ".join(
                  f"{n} {res[n][2] / 1024:.1f} MiB {res[n][2] / minimal:.3f}x" for n in names))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--bare", required=True, help="zalvek_pass_cost, run as 'rest'")
    parser.add_argument("--qt-bare", help="zalvek_qt_bare_loop: a Qt window doing the bare pass")
    parser.add_argument("--other", action="append", default=[], metavar="NAME=PATH")
    parser.add_argument("--passes", type=int, default=100, help="passes a round")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--volumes", type=int, nargs="+", default=[1, 24])
    parser.add_argument("--busy-root", action="store_true",
                        help="write / every second, so that the C: comment changes at every pass")
    parser.add_argument("--inside", type=int, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.inside is not None:
        return inside(args)
    if os.geteuid() != 0:
        sys.exit("measure_pass.py mounts filesystems in a private namespace: run it as root")

    runs = []
    for volumes in args.volumes:
        cmd = ["sh", os.path.join(HERE, "quiet_root.sh"), str(volumes), sys.executable,
               os.path.abspath(__file__), "--program", args.program, "--minimal", args.minimal,
               "--bare", args.bare, "--passes", str(args.passes), "--rounds", str(args.rounds),
               "--inside", str(volumes)]
        for other in args.other:
            cmd += ["--other", other]
        if args.qt_bare:
            cmd += ["--qt-bare", args.qt_bare]
        if args.busy_root:
            cmd.append("--busy-root")
        runs.append(subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True))
        time.sleep(INTERVAL / 2 / len(args.volumes))
    rounds = []
    for run in runs:
        for line in run.stdout:
            if line.startswith("{"):
                rounds.append(json.loads(line))
                print(line, end="", flush=True)
        if run.wait() != 0:
            sys.exit(f"a measure failed (exit code {run.returncode})")
    names = ["zalvek"] + [o.partition("=")[0] for o in args.other]
    names += [QT_BARE] if args.qt_bare else []
    summary(rounds, names)
    return 0


if __name__ == "__main__":
    sys.exit(main())
