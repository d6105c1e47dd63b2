"""The program's command line, run for real: exit codes, what goes to stdout and stderr, and
that help, the version and a refused line neither start a window nor reach a running program.

The program runs with no display at all: were it to start Qt's windowing, it would abort. A
socket of the test's own stands for a running program at the place where the program looks for
one; a start that runs (with Qt's own options) reaches it and ends with 0, the others must not.

Usage: arguments_test.py --program PATH --version VERSION
"""

import argparse
import os
import socket
import subprocess
import sys
import tempfile

APP_ID = "org.zalvek.Zalvek"
USAGE_START = "Utilisation : zalvek [OPTION]...\n"
RUN = object()  # the program runs: it asks the running program to show itself and ends with 0


def cases(version):
    """(arguments, exit code, stdout, start of stderr); stdout None: the usage."""
    usage_after = lambda line: "zalvek : " + line + "\n" + USAGE_START  # noqa: E731
    return [
        (["--help"], 0, None, ""),
        (["-h"], 0, None, ""),
        (["--version"], 0, f"zalvek {version}\n", ""),
        # Left to right: the first of help, the version or a fault decides.
        (["--version", "--help"], 0, f"zalvek {version}\n", ""),
        (["-platform", "offscreen", "--help"], 0, None, ""),
        (["--help", "--bogus"], 0, None, ""),
        (["--bogus"], 2, "", usage_after("option inconnue : --bogus")),
        (["--bogus", "--help"], 2, "", usage_after("option inconnue : --bogus")),
        (["-version"], 2, "", usage_after("option inconnue : -version")),
        (["--help=1"], 2, "", usage_after("option inconnue : --help=1")),
        (["-"], 2, "", usage_after("argument inattendu : -")),
        (["/home"], 2, "", usage_after("argument inattendu : /home")),
        (["-platform"], 2, "", usage_after("l'option -platform demande une valeur")),
        (["-platform", "offscreen", "extra"], 2, "", usage_after("argument inattendu : extra")),
        # Qt's own options pass on to Qt: with no display, only the offscreen platform can run.
        (["-platform", "offscreen"], 0, RUN, ""),
        (["--platform", "offscreen"], 0, RUN, ""),
        (["-platform", "offscreen", "-display", ":7", "-reverse", "-style=Fusion"], 0, RUN, ""),
    ]


class StandIn:
    """A listening socket where the program looks for a running one; counts what reaches it."""

    def __init__(self, runtime):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.bind(os.path.join(runtime, APP_ID + ".socket"))
        self.sock.listen(8)
        self.sock.setblocking(False)

    def requests(self):
        got = []
        while True:
            try:
                conn, _ = self.sock.accept()
            except BlockingIOError:
                return got
            conn.settimeout(5)
            with conn:
                got.append(conn.recv(64))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()

    runtime = tempfile.mkdtemp(prefix="zalvek-arguments-")
    os.chmod(runtime, 0o700)
    unset = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")
    env = {k: v for k, v in os.environ.items() if k not in unset}
    env.update({"XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
    stand_in = StandIn(runtime)
    usage = None
    failures = []
    for arguments, code, stdout, stderr in cases(args.version):
        try:
            done = subprocess.run([args.program] + arguments, env=env, capture_output=True,
                                  text=True, timeout=60)
        except subprocess.TimeoutExpired:
            failures.append(f"{arguments}: did not end within 60 s")
            continue
        seen = stand_in.requests()
        problems = []
        if done.returncode != code:
            problems.append(f"exit code {done.returncode}, not {code}")
        if stdout is RUN:
            if seen != [b"activate\n"]:
                problems.append(f"the running program got {seen}, not one request")
        else:
            if seen:
                problems.append(f"the running program was reached: {seen}")
            if stdout is None:
                usage = usage or done.stdout
                if not done.stdout.startswith(USAGE_START) or done.stdout != usage:
                    problems.append("stdout is not the usage")
            elif done.stdout != stdout:
                problems.append(f"stdout {done.stdout!r}, not {stdout!r}")
            if stderr == "" and done.stderr != "":
                problems.append(f"stderr {done.stderr!r}, not empty")
            if stderr and (not done.stderr.startswith(stderr) or
                           (usage and done.stderr != stderr[:-len(USAGE_START)] + usage)):
                problems.append(f"stderr {done.stderr!r}, not {stderr!r} and the usage")
        if problems:
            failures.append(f"{arguments}: " + "; ".join(problems)
                            + (f"\n  stderr: {done.stderr[-500:]}" if done.stderr else ""))
    # The usage names the options.
    for option in ("-h, --help", "--version", "-platform"):
        if usage is None or option not in usage:
            failures.append(f"the usage does not name {option}")

    subprocess.run(["rm", "-rf", runtime], check=False)
    for failure in failures:
        print("FAILED", failure)
    if not failures:
        print(f"PASSED arguments: {len(cases(args.version))} command lines")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
