"""What /proc tells of a running program's threads, for the measures at rest."""

import os
import time


def status_field(path, field):
    with open(path) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def thread_counts(pid, *fields):
    """The sum of the status fields of each thread alive now, keyed by (name, thread id); the main
    thread is named "main"."""
    counts = {}
    task_dir = f"/proc/{pid}/task"
    for tid in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{tid}/comm") as f:
                name = "main" if int(tid) == pid else f.read().strip()
            status = f"{task_dir}/{tid}/status"
            counts[(name, tid)] = sum(status_field(status, field) for field in fields)
        except FileNotFoundError:
            pass  # a thread that just ended
    return counts


def switches(pid):
    """Context switches so far, voluntary or not, by thread."""
    return thread_counts(pid, "voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")


def watch_bursts(pid, seconds):
    """Watches the program's threads for `seconds`: (moments at which a burst of activity began,
    the time watched, switches by thread at the start, at the end). Activity within 200 ms of the
    last belongs to the same burst (one pass)."""
    before = switches(pid)
    started = time.monotonic()
    bursts, last_active, previous = [], None, sum(before.values())
    while time.monotonic() - started < seconds:
        time.sleep(0.02)
        now, total = time.monotonic(), sum(switches(pid).values())
        if total != previous:
            if last_active is None or now - last_active > 0.2:
                bursts.append(now)
            last_active = now
        previous = total
    return bursts, time.monotonic() - started, before, switches(pid)


def bursts_per_minute(bursts, elapsed):
    """From the first burst to the last, so that a pass at either edge of the time watched does
    not count as one more."""
    if len(bursts) >= 2:
        return (len(bursts) - 1) * 60.0 / (bursts[-1] - bursts[0])
    return len(bursts) * 60.0 / elapsed
