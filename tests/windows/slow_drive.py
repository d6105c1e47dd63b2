"""The Windows drive queries under Wine with a drive letter whose folder answers slowly: S: points
at a folder whose every statfs answer comes 150 ms late (slow_folder.py), and the test
Win32SlowFolder.* of zalvek_win32_tests checks that the drive shows its figures at the next pass
and that no pass waits longer than its deadline for it.

Usage: slow_drive.py --prefix BUILT_PREFIX --tests zalvek_win32_tests.exe
Needs root and /dev/fuse (a private mount namespace of its own); skips with exit code 77 without
them or without Wine.
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from slow_folder import SlowFolder, problem  # noqa: E402

SKIP = 77
INSIDE = "ZALVEK_SLOW_DRIVE_INSIDE"
LETTER = "S"
DELAY_MS = 150


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--tests", required=True)
    args = parser.parse_args()
    if os.environ.get(INSIDE) != "1":
        reason = problem()
        if reason:
            print(f"SKIPPED: {reason}", flush=True)
            return SKIP
        os.environ[INSIDE] = "1"
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable]
                  + sys.argv)
    link = os.path.join(args.prefix, "dosdevices", LETTER.lower() + ":")
    folder = tempfile.mkdtemp(prefix="zalvek-slow-")
    with SlowFolder(folder, DELAY_MS / 1000) as slow:
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(folder, link)
        try:
            env = dict(os.environ, ZALVEK_SLOW_DRIVE=LETTER, ZALVEK_SLOW_DRIVE_MS=str(DELAY_MS))
            result = subprocess.run(
                [os.path.join(HERE, "wine-run"), args.prefix, args.tests,
                 "--gtest_filter=Win32SlowFolder.*"], env=env, timeout=240)
        finally:
            os.remove(link)
        print(f"the folder was asked its free space {slow.statfs_requests} times", flush=True)
    os.rmdir(folder)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
