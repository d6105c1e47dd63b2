"""What a fresh Debian system of this machine's release would install, asked of apt without
installing anything, and which installed package holds a file."""

import glob
import os
import re
import subprocess
import tempfile


def native_architecture():
    return subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                          text=True, timeout=60).stdout.strip()


def simulate_install(targets, recommends):
    """The packages (name, or name:arch for another architecture) apt would install for
    `targets` (package names or .deb files) on a system with no package installed yet: an empty
    dpkg status, this machine's package lists, the native architecture only, as on a fresh
    Debian system. Raises AssertionError with apt's words when it cannot resolve them."""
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
            "APT::Architectures": native_architecture(),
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


def file_owners():
    """Every file an installed package holds, by its canonical path, to the package's name."""
    owners = {}
    for listing in glob.glob("/var/lib/dpkg/info/*.list"):
        package = os.path.basename(listing)[:-len(".list")].split(":")[0]
        with open(listing, encoding="utf-8", errors="replace") as f:
            for line in f:
                owners.setdefault(canonical(line.rstrip("\n")), package)
    return owners
