"""The trend of a drive, end to end: the real program under Xvfb and openbox, in a private mount
namespace, with a tmpfs that the test writes at a steady rate. Within a minute or two of the
first pass, the row's accessible description foretells when the volume is full, and its hours
agree with the rate the test measures on the volume within 20 %; every control of the row says
the same. With the pointer over the row's bar, the tooltip shows that text (screenshot
e2e-trend-tooltip.png).

Usage: trend_test.py --program PATH --out DIR trend
Needs root (mounts); skips with exit code 77 otherwise.
"""

import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2e_session import run_cases, wait_for  # noqa: E402
from window_test import french_numbers  # noqa: E402

PASS_WAIT = 60  # seconds; a pass comes every 5 s, but a loaded CI machine may lag far behind
RATE = 256 * 1024  # bytes a second: a 4 GiB volume fills in about four and a half hours
SIZE = "4g"
PREDICTION = re.compile(r"^Au rythme actuel : plein dans (\d+) h (\d\d) \(mesuré sur (\d+) min\)$")
SOON = 120  # seconds from the first pass to the prediction: "within a minute or two"


class SteadyWriter(threading.Thread):
    """Appends to a file at `rate` bytes a second, in small pieces, until stopped."""

    def __init__(self, path, rate=RATE):
        super().__init__(daemon=True)
        self.path = path
        self.rate = rate
        self.halt = threading.Event()
        self.error = None

    def run(self):
        piece = b"\xa5" * (self.rate // 8)
        start = time.monotonic()
        written = 0
        try:
            with open(self.path, "wb", buffering=0) as f:
                while not self.halt.is_set():
                    # Catch up with the schedule however late the last wake-up came.
                    while written < self.rate * (time.monotonic() - start):
                        f.write(piece)
                        written += len(piece)
                    self.halt.wait(0.125)
        except OSError as error:
            self.error = error

    def stop(self):
        self.halt.set()
        self.join(timeout=10)


def free_bytes(path):
    st = os.statvfs(path)
    return st.f_bavail * st.f_frsize


def objects_of_row(objects, letter):
    """The row's four controls by the names the window gives them."""
    names = [f"Unité {letter}:", f"{letter}: espace libre", f"{letter}: commentaire",
             f"{letter}: taux d'occupation"]
    by_name = {o["name"]: o for o in objects}
    return [by_name[n] for n in names]


def case_trend(desktop, mounts, program, out, token):
    point = mounts.tmpfs(f"/media/zalvek-{token}-w", SIZE)
    writer = SteadyWriter(os.path.join(point, "journal"))
    measured_from = (time.monotonic(), free_bytes(point))
    writer.start()
    try:
        desktop.run_program(program, french_numbers(desktop.workdir))

        def our_row():
            rows = desktop.read_rows()
            hits = [r for r in rows.values() if r.comment.endswith(point + ")")]
            return hits[0] if hits else None

        letter = wait_for("the volume's row", our_row, timeout=PASS_WAIT).letter
        first_pass = time.monotonic()

        def prediction():
            objects = desktop.read_window()
            row = objects_of_row(objects, letter)
            match = PREDICTION.match(row[1]["description"] or "")
            return (row, match) if match else None

        row, match = wait_for("a prediction in the row's description", prediction,
                              timeout=SOON + PASS_WAIT, interval=2)
        took = time.monotonic() - first_pass
        now, free_now = time.monotonic(), free_bytes(point)
        assert writer.error is None, writer.error
        text = row[1]["description"]
        print(f"{letter}: {text!r}, {took:.0f} s after the row's first pass")
        assert took <= SOON, f"the prediction came {took:.0f} s after the first pass"
        for control in row:
            assert control["description"] == text, (control["name"], control["description"])
        # The rate the volume was written at, as the test measures it, and when that fills it.
        rate = (measured_from[1] - free_now) / (now - measured_from[0])
        real = free_now / rate
        foretold = int(match.group(1)) * 3600 + int(match.group(2)) * 60
        print(f"measured {rate / 1024:.1f} KiB/s: full in {real / 3600:.2f} h; "
              f"foretold {foretold / 3600:.2f} h")
        assert abs(foretold - real) <= 0.2 * real, (text, real)
        # The row's texts are as they always were.
        assert row[1]["text"].endswith("%libre"), row[1]
        assert "plein" not in row[2]["text"], row[2]

        # The tooltip under the pointer, over the row's bar.
        x, y, w, h = row[3]["extents"]
        desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2))

        def tooltip():
            tips = [o for o in desktop.read_window() if o["role"] == "tool tip"]
            return tips or None

        tips = wait_for("the tooltip", tooltip, timeout=30, interval=1)
        shown = [t.get("text") or t["name"] for t in tips]
        print(f"tooltip: {shown!r}")
        assert any(PREDICTION.match(s or "") for s in shown), shown
        # The window and the tooltip, as the README shows them.
        shot = desktop.screenshot(os.path.join(desktop.workdir, "screen.png"))
        wx, wy, ww, wh = desktop.frame_geometry(desktop.window_id())
        subprocess.run(["convert", shot, "-crop", f"{ww}x{wh}+{wx}+{wy}", "+repage",
                        os.path.join(out, "e2e-trend-tooltip.png")], check=True, timeout=60)
    finally:
        writer.stop()


CASES = {"trend": case_trend}

if __name__ == "__main__":
    sys.exit(run_cases(CASES))
