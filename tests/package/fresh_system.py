"""What a fresh Debian system of this machine's release would install, asked of apt without
installing anything; which installed package holds a file; and a view of this machine in which
only some of its packages are installed."""

import glob
import os
import re
import stat
import subprocess
import tempfile


def native_architecture():
    return subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                          text=True, timeout=60).stdout.strip()


def simulate_install(targets, recommends, foreign=()):
    """The packages (name, or name:arch for another architecture) apt would install for
    `targets` (package names or .deb files) on a system with no package installed yet: an empty
    dpkg status, this machine's package lists, the native architecture and the `foreign` ones
    only, as on a fresh Debian system. Raises AssertionError with apt's words when it cannot
    resolve them."""
    with tempfile.TemporaryDirectory(prefix="zalvek-apt-") as workdir:
        status = os.path.join(workdir, "status")
        open(status, "w").close()
        options = {
            "Dir::State::status": status,
            # The machine's caches describe its own status: apt builds them anew in memory.
            "Dir::Cache::pkgcache": "",
            "Dir::Cache::srcpkgcache": "",
            # A simulation changes nothing, so it need not wait for another apt at work.
            "Debug::NoLocking": "true",
            "APT::Architectures": ",".join([native_architecture(), *foreign]),
            "APT::Install-Recommends": "true" if recommends else "false",
        }
        command = ["apt-get", "--simulate", "--quiet"]
        for key, value in options.items():
            command += ["-o", f"{key}={value}"]
        result = subprocess.run(command + ["install"] + list(targets), capture_output=True,
                                text=True, timeout=600, env=dict(os.environ, LC_ALL="C.UTF-8"))
    assert result.returncode == 0, (f"apt cannot install {' '.join(targets)} on a fresh "
                                    f"system:\n{result.stdout[-3000:]}{result.stderr}")
    return set(re.findall(r"^Inst (\S+)", result.stdout, re.M))


def base_system():
    """The packages every Debian system has from its start (Essential or of priority required),
    among those installed here."""
    listing = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${Essential}\t${Priority}\n"],
                             check=True, capture_output=True, text=True, timeout=60).stdout
    return {name for name, essential, priority in
            (line.split("\t") for line in listing.splitlines())
            if essential == "yes" or priority == "required"}


def canonical(path):
    """/bin, /lib, ... are /usr/bin, /usr/lib, ... on a merged /usr; dpkg knows each file
    under one of the two names."""
    path = os.path.normpath(path)
    top = path.split("/")[1] if path.count("/") > 1 else ""
    if top in ("bin", "sbin", "lib", "lib32", "lib64", "libx32"):
        return "/usr" + path
    return path


def package_files():
    """Each installed package's name, with the canonical paths of its files and folders."""
    for listing in glob.glob("/var/lib/dpkg/info/*.list"):
        package = os.path.basename(listing)[:-len(".list")].split(":")[0]
        with open(listing, encoding="utf-8", errors="replace") as f:
            yield package, [canonical(line.rstrip("\n")) for line in f if line.startswith("/")]


# The view hides what lies under these folders, where the packages put their files.
VIEW_ROOTS = ("/usr", "/etc")


def hidden_paths(kept_packages):
    """The top-most files and folders under VIEW_ROOTS that only installed packages outside
    `kept_packages` hold: a folder none of the kept packages uses, or a file in one they use."""
    kept, others = set(), []
    for package, paths in package_files():
        if package in kept_packages:
            for path in paths:
                while path not in kept and path != "/":
                    kept.add(path)
                    path = os.path.dirname(path)
        else:
            others += paths
    tops = set()
    for path in others:
        if path in kept or not path.startswith(tuple(root + "/" for root in VIEW_ROOTS)):
            continue
        while os.path.dirname(path) not in kept:
            path = os.path.dirname(path)
        tops.add(path)
    hidden = []
    for path in sorted(tops):
        if os.path.lexists(path) and not (hidden and path.startswith(hidden[-1] + "/")):
            hidden.append(path)
    return hidden


def view_mounts(kept_packages, workdir):
    """Shell commands that, run as root in a mount namespace of their own, lay over VIEW_ROOTS
    an overlay in which the files of the installed packages outside `kept_packages` are gone
    (whiteouts: character devices 0/0 in the upper layer, made here in workdir)."""
    hidden = hidden_paths(kept_packages)
    commands = ["mount --make-rprivate /"]
    for root in VIEW_ROOTS:
        upper, work = (os.path.join(workdir, root.strip("/") + suffix) for suffix in ("-upper",
                                                                                      "-work"))
        os.makedirs(work)
        os.makedirs(upper)
        for path in hidden:
            if path.startswith(root + "/"):
                whiteout = upper + path[len(root):]
                os.makedirs(os.path.dirname(whiteout), exist_ok=True)
                os.mknod(whiteout, stat.S_IFCHR, os.makedev(0, 0))
        commands.append(f"mount -t overlay overlay -o lowerdir={root},upperdir={upper},"
                        f"workdir={work} {root}")
    return commands, hidden
