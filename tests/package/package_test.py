"""Tests of the Debian package: built from the build tree with CPack, read back with Debian's own
tools, and installed into a scratch root from which the program is started on a private display.

Usage: package_test.py --build-dir DIR --cpack CPACK --out DIR --version V --source DIR CASE
  build      makes zalvek_<version>_<arch>.deb in --out (the fixture the other cases use)
  contents   its files, control fields and dependencies; desktop-file-validate,
             appstreamcli validate and lintian on what it holds; the autostart entry as a
             session reads it; the manual pages as man finds them
  depends    what apt installs with it on a fresh system: what a window needs
  installed  the program unpacked into a scratch root, started as the session would start it
             (root: a private PID namespace; skips with exit code 77 otherwise)
"""

import argparse
import glob
import gzip
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from case_runner import run_case  # noqa: E402
from e2e_session import Desktop, enter_namespace, skip, wait_for  # noqa: E402
from fresh_system import simulate_install  # noqa: E402

APP_ID = "org.zalvek.Zalvek"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
PASS_WAIT = 60  # seconds; a loaded CI machine may be slow to start the program
# The manual pages, by the user's locale, and the words each one must hold.
MAN_PAGES = {
    ("zalvek", "C.UTF-8"): ("usr/share/man/man1/zalvek.1.gz",
                            ["NAME", "OPTIONS", "EXIT STATUS", "usage", "status 2",
                             "$XDG_CONFIG_HOME/zalvek/zalvek.conf"]),
    ("zalvek", "fr_FR.UTF-8"): ("usr/share/man/fr/man1/zalvek.1.gz",
                                ["NOM", "OPTIONS", "CODE DE RETOUR", "mode d'emploi", "code 2",
                                 "$XDG_CONFIG_HOME/zalvek/zalvek.conf"]),
    ("zalvek-check", "C.UTF-8"): ("usr/share/man/man1/zalvek-check.1.gz",
                                  ["NAME", "OPTIONS", "EXIT STATUS", "--warning", "--prometheus"]),
    ("zalvek-check", "fr_FR.UTF-8"): ("usr/share/man/fr/man1/zalvek-check.1.gz",
                                      ["NOM", "OPTIONS", "CODE DE RETOUR", "--warning",
                                       "--prometheus"]),
}


def need(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        skip("missing tools (bash scripts/install-deps): " + " ".join(missing))


def run(*cmd, **kwargs):
    return subprocess.run(list(cmd), check=True, capture_output=True, text=True, timeout=600,
                          **kwargs).stdout


def the_package(out):
    debs = glob.glob(os.path.join(out, "zalvek_*.deb"))
    assert len(debs) == 1, f"expected one package in {out}, found {debs}"
    return debs[0]


def unpacked(deb, workdir):
    root = os.path.join(workdir, "root")
    run("dpkg-deb", "-x", deb, root)
    return root


def desktop_entry(path):
    """The [Desktop Entry] group's keys."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, _, value = line.partition("=")
                keys[key.strip()] = value.strip()
    return keys


# --- build ---

def case_build(args):
    need(args.cpack, "dpkg-deb", "dpkg-shlibdeps", "file")
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    started = time.monotonic()
    result = subprocess.run([args.cpack, "-G", "DEB", "--config",
                             os.path.join(args.build_dir, "CPackConfig.cmake"), "-B", args.out],
                            capture_output=True, text=True, timeout=600)
    print(result.stdout[-3000:], result.stderr[-3000:])
    assert result.returncode == 0, "cpack failed"
    deb = the_package(args.out)
    arch = run("dpkg", "--print-architecture").strip()
    assert os.path.basename(deb) == f"zalvek_{args.version}_{arch}.deb", deb
    print(f"built {deb} in {time.monotonic() - started:.1f} s")


# --- contents ---

def package_names(field):
    """The names in a relation field such as Depends ("a (>= 1), b | c" gives a, b and c)."""
    return {re.split(r"[\s(]", d.strip())[0] for d in re.split(r"[,|]", field) if d.strip()}


def check_control(deb, version):
    fields = dict(line.split(": ", 1) for line in
                  run("dpkg-deb", "-f", deb, "Package", "Version", "Architecture", "Section",
                      "Priority", "Maintainer", "Depends", "Recommends").splitlines())
    arch = run("dpkg", "--print-architecture").strip()
    assert fields["Package"] == "zalvek" and fields["Version"] == version, fields
    assert fields["Architecture"] == arch, fields
    assert (fields["Section"], fields["Priority"]) == ("utils", "optional"), fields
    assert re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>@\s]+>", fields["Maintainer"]), fields
    description = run("dpkg-deb", "-f", deb, "Description")
    assert "disk space" in description.splitlines()[0], description
    return package_names(fields["Depends"])


def check_dependencies(root, depends):
    """Every shared library the program loads comes from a package the package depends on
    (computed from the binary)."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]",
                        run("readelf", "-d", os.path.join(root, "usr/bin/zalvek")))
    assert any(n.startswith("libQt6Widgets") for n in needed), needed
    cache = run("ldconfig", "-p")
    for soname in needed:
        found = re.search(r"^\s*" + re.escape(soname) + r" \([^)]*\) => (\S+)$", cache, re.M)
        assert found, f"{soname} is not in the library cache"
        owner = package_owning(found.group(1))
        assert owner in depends, f"{soname} ({owner}) is missing from Depends: {sorted(depends)}"


def package_owning(path):
    """The installed package a file comes from; /lib and /usr/lib are one directory on a merged
    /usr, and dpkg knows each file under one of the two names."""
    names = [path, path.removeprefix("/usr")] if path.startswith("/usr/") else [path, "/usr" + path]
    for name in names:
        result = subprocess.run(["dpkg", "-S", name], capture_output=True, text=True, timeout=60)
        if result.returncode == 0:
            return result.stdout.split(":")[0]
    raise AssertionError(f"no installed package holds {path}")


def check_files(deb, root):
    listing = run("dpkg-deb", "-c", deb).splitlines()
    modes = {}
    for line in listing:
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        assert owner == "root/root", line
        assert "w" not in mode[5] + mode[8], f"group or world writable: {line}"
        modes[path.removeprefix(".")] = mode
    expected = {
        "/usr/bin/zalvek": "-rwxr-xr-x",
        "/usr/share/applications/zalvek.desktop": "-rw-r--r--",
        "/etc/xdg/autostart/zalvek.desktop": "-rw-r--r--",
        f"/usr/share/metainfo/{APP_ID}.metainfo.xml": "-rw-r--r--",
        "/usr/share/icons/hicolor/scalable/apps/zalvek.svg": "-rw-r--r--",
        "/usr/share/man/man1/zalvek.1.gz": "-rw-r--r--",
        "/usr/share/man/fr/man1/zalvek.1.gz": "-rw-r--r--",
        "/usr/bin/zalvek-check": "-rwxr-xr-x",
        "/usr/share/man/man1/zalvek-check.1.gz": "-rw-r--r--",
        "/usr/share/man/fr/man1/zalvek-check.1.gz": "-rw-r--r--",
        "/lib/systemd/system/zalvek-check.service": "-rw-r--r--",
        "/lib/systemd/system/zalvek-check.timer": "-rw-r--r--",
        "/usr/share/doc/zalvek/copyright": "-rw-r--r--",
        "/usr/share/doc/zalvek/changelog.gz": "-rw-r--r--",
    }
    for size in ICON_SIZES:
        expected[f"/usr/share/icons/hicolor/{size}x{size}/apps/zalvek.png"] = "-rw-r--r--"
    for path, mode in expected.items():
        assert modes.get(path) == mode, f"{path}: {modes.get(path)}, expected {mode}"
    files = sorted(p for p, m in modes.items() if not m.startswith("d"))
    assert files == sorted(expected), f"unexpected files: {sorted(set(files) - set(expected))}"
    # Files under /etc are the administrator's once installed: dpkg keeps their changes.
    conffiles = subprocess.run(["dpkg-deb", "--info", deb, "conffiles"], capture_output=True,
                               text=True, timeout=60).stdout.split()
    assert conffiles == ["/etc/xdg/autostart/zalvek.desktop"], conffiles


def check_desktop_entries(root):
    for entry in ("usr/share/applications/zalvek.desktop", "etc/xdg/autostart/zalvek.desktop"):
        path = os.path.join(root, entry)
        result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True,
                                timeout=60)
        assert result.returncode == 0 and not result.stdout.strip(), (entry, result.stdout)
        keys = desktop_entry(path)
        assert {"System", "Monitor"} <= set(keys["Categories"].split(";")), keys
        assert keys["Name"] == "Zalvek" and keys["Comment"].startswith("Espace libre"), keys
        program = shlex.split(keys["Exec"])[0]
        assert os.access(os.path.join(root, "usr/bin", program), os.X_OK), keys["Exec"]
        assert os.path.exists(os.path.join(root, "usr/share/icons/hicolor/48x48/apps",
                                           keys["Icon"] + ".png")), keys["Icon"]
        assert keys.get("Hidden", "false") == "false", keys


def check_metainfo(root, version):
    path = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
    result = subprocess.run(["appstreamcli", "validate", "--no-net", path], capture_output=True,
                            text=True, timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    component = ElementTree.parse(path).getroot()
    assert component.findtext("id") == APP_ID, component.findtext("id")
    launchable = component.findtext("launchable")
    assert os.path.exists(os.path.join(root, "usr/share/applications", launchable)), launchable
    # The newest release is this version, so software centres show what is installed.
    releases = [r.get("version") for r in component.iter("release")]
    assert releases and releases[0] == version, f"metainfo releases {releases}, package {version}"
    text = " ".join(component.find("description").itertext())
    assert "espace libre" in text and "disque" in text, text


def check_documents(root, source, version):
    with open(os.path.join(root, "usr/share/doc/zalvek/copyright")) as f, \
            open(os.path.join(source, "LICENSE")) as g:
        assert f.read() == g.read(), "the copyright file is not the LICENSE"
    with gzip.open(os.path.join(root, "usr/share/doc/zalvek/changelog.gz"), "rt") as f:
        first = f.readline()
    assert first.startswith(f"zalvek ({version}) "), f"newest changelog entry: {first!r}"


def check_manual_pages(root, workdir, version):
    """`man zalvek` finds the page of the user's locale, English otherwise; each names this
    version and the program's arguments."""
    locales = os.path.join(workdir, "locales")
    os.makedirs(locales)
    run("localedef", "-i", "fr_FR", "-f", "UTF-8", os.path.join(locales, "fr_FR.UTF-8"))
    for (program, locale), (page, words) in MAN_PAGES.items():
        found = run("man", "--where", program, env=dict(
            os.environ, MANPATH=os.path.join(root, "usr/share/man"), LOCPATH=locales,
            LANG=locale, LC_ALL=locale, LANGUAGE="")).strip()
        assert found == os.path.join(root, page), f"{locale}: man finds {found}, not {page}"
        with gzip.open(found, "rt", encoding="utf-8") as f:
            assert f"Zalvek {version}" in f.readline(), f"{page} names another version"
        result = subprocess.run(["man", "--warnings", "--local-file", found], capture_output=True,
                                text=True, timeout=60,
                                env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80",
                                         MANROFFOPT="-rHY=0"))
        assert result.returncode == 0 and not result.stderr, f"{page}: {result.stderr}"
        text = re.sub(r"\s+", " ", result.stdout)
        for word in words + ["-h, --help", "--version"]:
            assert word in text, f"{page} does not say {word!r}:\n{result.stdout}"


def check_autostart(root, workdir):
    """A session starts the autostart entry while the program is installed, and no longer once
    the program is removed, though the entry stays until the package is purged (a conffile):
    openbox's XDG autostart, which reads the entries as other sessions do, honours TryExec."""
    tools = glob.glob("/usr/lib/*/openbox-xdg-autostart")
    assert tools, "openbox's XDG autostart is not installed (bash scripts/install-deps)"
    removed = os.path.join(workdir, "removed")
    os.makedirs(removed)
    for path, mark in ((os.path.join(root, "usr/bin"), "[*] Zalvek"), (removed, "[ ] Zalvek")):
        env = {"PATH": path, "XDG_CONFIG_DIRS": os.path.join(root, "etc/xdg"),
               "XDG_CONFIG_HOME": removed, "HOME": removed, "LC_ALL": "C.UTF-8"}
        listing = subprocess.run(["/usr/bin/python3", tools[0], "--list"], capture_output=True,
                                 text=True, timeout=60, env=env, check=True).stdout
        assert mark in listing, f"with PATH={path}, expected {mark!r}:\n{listing}"


def check_check_units(root):
    """zalvek-check's timer writes node_exporter's textfile with the packaged program."""
    service = open(os.path.join(root, "lib/systemd/system/zalvek-check.service")).read()
    assert ("ExecStart=/usr/bin/zalvek-check --prometheus "
            "/var/lib/prometheus/node-exporter/zalvek.prom\n") in service, service
    timer = open(os.path.join(root, "lib/systemd/system/zalvek-check.timer")).read()
    assert "OnUnitActiveSec=1min\n" in timer, timer


def check_lintian(deb):
    # Errors and warnings fail; notes are printed for the reader.
    result = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", deb],
                            capture_output=True, text=True, timeout=600)
    print(result.stdout)
    faults = [line for line in result.stdout.splitlines() if line.startswith(("E:", "W:"))]
    assert result.returncode == 0 and not faults, "lintian reports faults:\n" + result.stdout


def case_contents(args):
    need("dpkg-deb", "dpkg", "readelf", "ldconfig", "desktop-file-validate", "appstreamcli",
         "lintian", "man", "localedef")
    deb = the_package(args.out)
    workdir = tempfile.mkdtemp(prefix="zalvek-package-")
    try:
        root = unpacked(deb, workdir)
        depends = check_control(deb, args.version)
        check_dependencies(root, depends)
        check_files(deb, root)
        check_desktop_entries(root)
        check_metainfo(root, args.version)
        check_documents(root, args.source, args.version)
        check_manual_pages(root, workdir, args.version)
        check_check_units(root)
        check_autostart(root, workdir)
        check_lintian(deb)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


# --- depends ---

def qt_plugin_package(plugin):
    """The installed package that holds one of Qt's plugins (platforms/libqxcb.so...)."""
    paths = glob.glob(f"/usr/lib/*/qt6/plugins/{plugin}")
    assert paths, f"Qt's {plugin} is not installed here"
    return package_owning(paths[0])


def case_depends(args):
    """apt installs the package on a fresh system with what its window needs: Qt's X11 platform
    plugin and the window's font; with the recommended packages (apt's default), Qt's Wayland
    plugin and the sound theme's bell too. Not qt6-qpa-plugins (VNC and TUIO only)."""
    need("apt-get", "dpkg-query")
    deb = the_package(args.out)
    window_needs = {qt_plugin_package("platforms/libqxcb.so"): "Qt's X11 platform plugin",
                    "fonts-crosextra-carlito": "the window's font"}
    recommended = {"qt6-wayland": "Qt's Wayland platform plugin",
                   "libcanberra0": "the sound theme's bell"}
    for recommends in (False, True):
        installed = simulate_install([os.path.abspath(deb)], recommends)
        print(f"recommends {recommends}: {len(installed)} packages")
        expected = dict(window_needs, **(recommended if recommends else {}))
        for package, what in expected.items():
            assert package in installed, f"{what} ({package}) is not installed with the package"
        assert "zalvek" in installed, sorted(installed)
        # Qt's GUI library recommends it itself; the package needs it not.
        if not recommends:
            assert "qt6-qpa-plugins" not in installed, sorted(installed)


# --- installed ---

def first_pass_row(desktop):
    """C: (always a volume) once a pass has written it."""
    row = desktop.read_rows()["C"]
    return row if row.rate.endswith("%libre") else None


def case_installed(args):
    """The session starts the program from its autostart entry: the entry's command, found in
    the scratch root's /usr/bin, shows the window and fills its rows."""
    enter_namespace()
    deb = the_package(args.out)
    workdir = tempfile.mkdtemp(prefix="zalvek-installed-")
    desktop = Desktop(workdir)
    try:
        root = unpacked(deb, workdir)
        command = shlex.split(desktop_entry(os.path.join(
            root, "etc/xdg/autostart/zalvek.desktop"))["Exec"])
        assert len(command) == 1, command
        desktop.start()
        path = os.path.join(root, "usr/bin") + os.pathsep + desktop.env.get("PATH", "")
        program = shutil.which(command[0], path=path)
        assert program == os.path.join(root, "usr/bin/zalvek"), program
        desktop.run_program(program, {"PATH": path, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        wait_for("the window", desktop.window_id, timeout=PASS_WAIT)
        row = wait_for("the first pass", lambda: first_pass_row(desktop), timeout=PASS_WAIT)
        print(row)
        desktop.screenshot(os.path.join(args.out, "installed.png"))
        assert desktop.program_alive(), "the installed program ended:\n" + desktop.program_log()
    except Exception:
        if desktop.display:
            desktop.screenshot(os.path.join(args.out, "installed-failed.png"))
        print("--- program output ---\n" + desktop.program_log())
        raise
    finally:
        desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)


CASES = {"build": case_build, "contents": case_contents, "depends": case_depends,
         "installed": case_installed}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--out", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    return run_case(CASES, parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
