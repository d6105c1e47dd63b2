"""Runs one named case of a test script as ctest reads it."""

import time
import traceback


def run_case(cases, args):
    """Runs cases[args.case]: prints PASSED with its time and gives 0, or prints the traceback
    and gives 1; a skip (SystemExit with ctest's skip code) goes through."""
    started = time.monotonic()
    try:
        cases[args.case](args)
    except SystemExit:
        raise
    except Exception:
        traceback.print_exc()
        return 1
    print(f"PASSED {args.case} in {time.monotonic() - started:.1f} s")
    return 0
