"""Tests of the packages scripts/install-deps installs: `--run` (building and running the Linux
program, what scripts/run installs) holds nothing only the tests need, and is enough to build
the release preset's program; the full set (scripts/test) resolves on a fresh system.

Usage: run_set_test.py --source DIR [--cmake CMAKE] CASE
  resolve        the sets resolved by apt against an empty dpkg status (no installing)
  release-build  the release preset configured and its `zalvek` target built in a scratch
                 directory, on this machine seen as a fresh system with the run set alone
  fresh-system   (long, not run by default) a Debian system made by debootstrap, in which
                 `bash scripts/run` installs the run set, builds the program and shows its window
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from case_runner import run_case  # noqa: E402
from e2e_session import skip  # noqa: E402
from fresh_system import base_system, simulate_install, view_mounts  # noqa: E402

# What only the tests need, by the package names that bring it, and why running needs it not.
TEST_ONLY = [
    (r"wine", "Wine runs the Windows program's tests"),
    (r"mingw", "mingw-w64 builds the Windows program"),
    (r"^nsis", "NSIS makes the Windows installer"),
    (r"^conky", "conky is the measure at rest's baseline"),
    (r"^lintian$", "lintian checks the Debian package"),
    (r"googletest|gtest|gmock", "GoogleTest runs the unit tests"),
    (r"^libbenchmark", "Google Benchmark runs the benchmarks"),
    (r":i386$", "the i386 architecture runs the 32-bit Windows program's tests"),
]


def install_deps(source, *options):
    """The packages scripts/install-deps chooses with these options, one a line."""
    result = subprocess.run(["bash", os.path.join(source, "scripts", "install-deps"), "--list",
                             *options], capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, f"install-deps --list {' '.join(options)}: {result.stderr}"
    packages = result.stdout.split()
    assert packages, f"install-deps --list {' '.join(options)} lists no package"
    return packages


def test_only(packages):
    return sorted(f"{p} ({why})" for p in packages for pattern, why in TEST_ONLY
                  if re.search(pattern, p))


# --- resolve ---

def case_resolve(args):
    """What scripts/run installs on a fresh system (the run set, and the virtual display where
    there is none), resolved as install-deps installs it (no recommended packages), holds no
    test tool and no other architecture; the full set, scripts/test's, holds the run set and
    resolves too, with the i386 architecture it adds."""
    if shutil.which("apt-get") is None:
        skip("apt-get is missing")
    run_set = install_deps(args.source, "--run", "--headless")
    assert not test_only(run_set), f"the run set lists test tools: {test_only(run_set)}"
    installed = simulate_install(run_set, recommends=False)
    print(f"the run set: {len(run_set)} packages, {len(installed)} on a fresh system")
    assert not test_only(installed), f"the run set brings test tools: {test_only(installed)}"

    everything = install_deps(args.source)
    assert set(run_set) <= set(everything), sorted(set(run_set) - set(everything))
    foreign = sorted({p.split(":")[1] for p in everything if ":" in p})
    installed = simulate_install(everything, recommends=False, foreign=foreign)
    print(f"the full set: {len(everything)} packages, {len(installed)} on a fresh system")


# --- release-build ---

def case_release_build(args):
    """The release preset configures and builds its program on this machine seen as a fresh
    system with only the run set installed: the files of every other package (the test tools
    among them) are hidden in a mount namespace, the base system's and the run set's with their
    dependencies stay. Root (mounts); no compiler cache, which the run set has not."""
    if os.geteuid() != 0:
        skip("the view of a fresh system is a mount namespace's and needs root")
    for tool in ("apt-get", "unshare", "mount", args.cmake):
        if shutil.which(tool) is None:
            skip(f"{tool} is missing (bash scripts/install-deps)")
    kept = simulate_install(install_deps(args.source, "--run"), recommends=False) | base_system()
    workdir = tempfile.mkdtemp(prefix="zalvek-release-build-", dir="/var/tmp")
    try:
        mounts, hidden = view_mounts(kept, workdir)
        print(f"{len(kept)} packages kept, {len(hidden)} files and folders of others hidden")
        build = os.path.join(workdir, "build")
        script = " && ".join(mounts + [
            f"cd {shlex.quote(args.source)}",
            f"{args.cmake} --preset release -B {build}",
            f"{args.cmake} --build {build} --target zalvek -j {os.cpu_count()}"])
        started = time.monotonic()
        env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "HOME": workdir, "LANG": "C.UTF-8"}
        result = subprocess.run(["unshare", "--mount", "--pid", "--fork", "--kill-child", "sh",
                                 "-c", script], capture_output=True, text=True, timeout=3000,
                                env=env)
        print(result.stdout[-6000:], result.stderr[-6000:])
        assert result.returncode == 0, "the release build failed with the run set alone"
        assert os.access(os.path.join(build, "app", "zalvek"), os.X_OK), "no program built"
        print(f"configured and built in {time.monotonic() - started:.0f} s")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


# --- fresh-system ---

# Inside the fresh system: scripts/run without a display, until its first screenshot.
FRESH_RUN = r"""
set -eu
mount -t proc proc /proc
cd /src
started=$(date +%s)
bash scripts/run > /run.log 2>&1 &
run=$!
screenshot=build/release/zalvek-screen.png
for _ in $(seq 3600); do
  [ -s $screenshot ] && break
  kill -0 $run 2>/dev/null || break
  sleep 1
done
kill -TERM $run 2>/dev/null || true
wait $run || true
[ -s $screenshot ] || { tail -n 60 /run.log; exit 1; }
echo "the window's first screenshot after $(($(date +%s) - started)) s"
echo "foreign architectures: [$(dpkg --print-foreign-architectures | tr '\n' ' ')]"
dpkg-query -W -f='${Package}\n' > /installed
"""


def source_files(source):
    """The source tree's files as git sees them (tracked or new, not ignored: no build trees)."""
    listing = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                              "--exclude-standard"], check=True, capture_output=True,
                             timeout=60).stdout
    return [name for name in listing.decode().split("\0") if name and
            os.path.isfile(os.path.join(source, name))]


def case_fresh_system(args):
    """On a Debian system fresh from debootstrap (this machine's release and mirror), `bash
    scripts/run` installs what it needs, builds the release program and shows its window on a
    virtual display; the system then has no test tool and no other architecture. Root and the
    package mirror; about 20 minutes on a loaded 2-core machine, so not run by default."""
    if os.geteuid() != 0:
        skip("debootstrap and chroot need root")
    for tool in ("debootstrap", "unshare", "chroot", "git", "apt-get"):
        if shutil.which(tool) is None:
            skip(f"{tool} is missing (bash scripts/install-deps)")
    with open("/etc/os-release") as f:
        codename = re.search(r"^VERSION_CODENAME=(\S+)", f.read(), re.M).group(1)
    targets = subprocess.run(["apt-get", "indextargets", "--format", "$(RELEASE) $(REPO_URI)"],
                             check=True, capture_output=True, text=True, timeout=60).stdout
    mirror = next(line.split()[1] for line in targets.splitlines()
                  if line.split()[0] == codename)
    workdir = tempfile.mkdtemp(prefix="zalvek-fresh-", dir="/var/tmp")
    root = os.path.join(workdir, "root")
    try:
        started = time.monotonic()
        result = subprocess.run(["debootstrap", "--variant=minbase", codename, root, mirror],
                                capture_output=True, text=True, timeout=3600)
        assert result.returncode == 0, result.stdout[-3000:] + result.stderr[-3000:]
        print(f"debootstrap {codename}: {time.monotonic() - started:.0f} s", flush=True)
        for name in source_files(args.source):
            target = os.path.join(root, "src", name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(os.path.join(args.source, name), target)
        shutil.copy("/etc/resolv.conf", os.path.join(root, "etc/resolv.conf"))
        started = time.monotonic()
        # A mount and PID namespace of its own: its mounts and processes end with it.
        inside = (f"mount --make-rprivate / && mount --rbind /dev {root}/dev && exec chroot {root}"
                  " /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8"
                  " /bin/bash -c \"$0\"")
        result = subprocess.run(["unshare", "--mount", "--pid", "--fork", "--kill-child", "sh",
                                 "-c", inside, FRESH_RUN], capture_output=True, text=True,
                                timeout=4200)
        print(result.stdout, result.stderr)
        assert result.returncode == 0, "scripts/run failed on the fresh system"
        print(f"scripts/run: {time.monotonic() - started:.0f} s")
        shutil.copy(os.path.join(root, "src/build/release/zalvek-screen.png"),
                    os.path.join(tempfile.gettempdir(), "zalvek-fresh-system.png"))
        assert "foreign architectures: []" in result.stdout, "an architecture was added"
        with open(os.path.join(root, "installed")) as f:
            installed = f.read().split()
        print(f"{len(installed)} packages installed")
        assert not test_only(installed), f"test tools installed: {test_only(installed)}"
    finally:
        # The mounts were the namespace's: nothing is mounted under root any more.
        shutil.rmtree(workdir, ignore_errors=True)


CASES = {"resolve": case_resolve, "release-build": case_release_build,
         "fresh-system": case_fresh_system}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("case", choices=sorted(CASES))
    return run_case(CASES, parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
