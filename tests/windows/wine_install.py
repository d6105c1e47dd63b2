"""The Windows installer and the zip, made by CPack from the build tree and tried under Wine.

  build    makes zalvek-VERSION-winNN-setup.exe and zalvek-VERSION-winNN.zip in --out with CPack
           (the fixture of the other cases)
  zip      the zip holds the program, zalvek-check and the licence in one folder; the program is
           a GUI program of the build's machine, zalvek-check a console program, each with the
           version information and the icon Explorer's properties show (read through the
           shell's own calls under Wine); so has the installer
  install  in a copy of the build's Wine prefix, on Xvfb with openbox and an XEmbed tray host:
           for each case of CASES a silent install puts the program, its Start menu shortcut, its
           uninstall entry and the chosen start at logon (Startup folder or Run key, per user or
           per machine) in place and nothing else; the program started from its Start menu
           shortcut shows its window and docks its icon; the uninstaller, run as "Programs and
           Features" runs it while the program runs, closes the program (exit code 0) and
           removes files, shortcuts, Run value and uninstall entry. A wrong /LOGON= installs
           nothing. (root: a private PID namespace, as the other end-to-end tests)

Usage: wine_install.py --build-dir DIR --cpack CPACK --out DIR --version V
       [--prefix BUILT_PREFIX --probe zalvek_probe.exe] build|zip|install
Skips with exit code 77 where makensis, Wine, Xvfb or root (install) is missing.
"""

import argparse
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from wine_e2e import (Desktop, Wine, enter_namespace, report_failure, skip, step,  # noqa: E402
                      wait_for)

WINE_RUN = os.path.join(HERE, "wine-run")
ON_DISPLAY = os.path.join(HERE, "on-display")
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
UNINST_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Zalvek"
RUN_KEY = r"Software\Microsoft\Windows\CurrentVersion\Run"
# The registry views to look into: HKLM's Software differs for 32- and 64-bit programs, HKCU's
# is one for both.
VIEWS = {"HKLM": (64, 32), "HKCU": (64,)}
START = 90  # seconds for the program's window on a loaded machine

# Silent installs: the switches, whether it is per machine, and the start at logon it gives.
# Under Wine the user is an administrator, so with no switch the install is per machine.
CASES = [
    ("per user, Startup folder", ["/CurrentUser", "/LOGON=startup"], False, "startup"),
    ("per machine, Run key", ["/AllUsers", "/LOGON=run"], True, "run"),
    ("per user, no start at logon", ["/CurrentUser", "/LOGON=none"], False, "none"),
    ("no switches: per machine, Startup folder", [], True, "startup"),
]


def packages(out):
    """(installer, zip) in the build case's folder."""
    found = [sorted(glob.glob(os.path.join(out, pattern)))
             for pattern in ("zalvek-*-setup.exe", "zalvek-*.zip")]
    assert all(len(f) == 1 for f in found), f"expected one installer and one zip in {out}: {found}"
    return found[0][0], found[1][0]


# --- build ---

def case_build(args):
    if shutil.which("makensis") is None:
        skip("makensis is missing (bash scripts/install-deps: nsis)")
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    started = time.monotonic()
    result = subprocess.run([args.cpack, "-G", "NSIS;ZIP", "--config",
                             os.path.join(args.build_dir, "CPackConfig.cmake"), "-B", args.out],
                            cwd=args.build_dir, capture_output=True, text=True, timeout=600)
    print(result.stdout, result.stderr)
    assert result.returncode == 0, "cpack failed"
    installer, archive = packages(args.out)
    print(f"made {os.path.basename(installer)} ({os.path.getsize(installer)} bytes) and "
          f"{os.path.basename(archive)} ({os.path.getsize(archive)} bytes) in "
          f"{time.monotonic() - started:.1f} s")
    for name in (installer, archive):
        assert os.path.basename(name).startswith(f"zalvek-{args.version}-"), name


# --- what Explorer's properties show ---

def pe_header(path):
    """(machine, subsystem) of a Windows program, from its PE header."""
    with open(path, "rb") as f:
        data = f.read(4096)
    assert data[:2] == b"MZ", path
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", path
    machine = struct.unpack_from("<H", data, pe + 4)[0]
    subsystem = struct.unpack_from("<H", data, pe + 24 + 68)[0]
    return machine, subsystem


def check_file_info(info, version, description):
    """The version information and the icons as the probe's fileinfo read them."""
    assert info["fixed"] == version + ".0", info
    assert info["FileVersion"] == version, info
    assert info["ProductVersion"] == version, info
    assert info["ProductName"] == "Zalvek", info
    assert info["FileDescription"] == description, info
    assert info["icons"] >= 1, info
    assert info["largeOff"] == 0 and info["smallOff"] == 0, (
        f"the icon Explorer shows is not the program's picture: {info}")


def case_zip(args):
    _, archive = packages(args.out)
    with zipfile.ZipFile(archive) as z:
        names = sorted(z.namelist())
        folder = os.path.basename(archive)[:-len(".zip")]
        assert names == [f"{folder}/LICENSE.txt", f"{folder}/zalvek-check.exe",
                         f"{folder}/zalvek.exe"], names
        with open(os.path.join(SOURCE, "LICENSE"), "rb") as f:
            assert z.read(f"{folder}/LICENSE.txt") == f.read()
        work = tempfile.mkdtemp(prefix="zip-", dir=args.out)
        try:
            z.extractall(work)
            program = os.path.join(work, folder, "zalvek.exe")
            built = pe_header(os.path.join(args.build_dir, "app", "zalvek.exe"))
            assert pe_header(program) == built, (pe_header(program), built)
            assert built[1] == 2, "not a GUI program"  # IMAGE_SUBSYSTEM_WINDOWS_GUI
            check = os.path.join(work, folder, "zalvek-check.exe")
            built = pe_header(os.path.join(args.build_dir, "app", "zalvek-check.exe"))
            assert pe_header(check) == built, (pe_header(check), built)
            assert built[1] == 3, "not a console program"  # IMAGE_SUBSYSTEM_WINDOWS_CUI
            if not os.path.isdir(args.prefix):
                skip(f"no Wine prefix at {args.prefix} (the wine.prefix test makes it)")
            installer, _ = packages(args.out)
            for path, description in [(program, "Zalvek, moniteur d'espace disque"),
                                      (check, "Zalvek, espace disque libre pour la supervision"),
                                      (installer, "Installation de Zalvek")]:
                info = probe_file(args, path)
                print(os.path.basename(path), info)
                check_file_info(info, args.version, description)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print("package.windows.zip passed")


def probe_file(args, path):
    """The probe's fileinfo of a Unix path, in the build's prefix (Z: is the Unix root there),
    on a display of its own: the icons are drawn to be compared."""
    import json
    result = subprocess.run([ON_DISPLAY, WINE_RUN, args.prefix, args.probe, "fileinfo",
                             "Z:" + path.replace("/", "\\")], capture_output=True, text=True,
                            timeout=120)
    subprocess.run([WINE_RUN, args.prefix, "--stop"], check=False, timeout=60)
    if result.returncode == 77:
        skip(result.stdout.strip())
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout.strip().splitlines()[-1])


# --- install ---

class Prefix:
    """The scratch prefix: Windows paths on the Unix side, the registry through reg.exe."""

    def __init__(self, wine):
        self.wine = wine
        self.drive_c = os.path.join(wine.prefix, "drive_c")

    def unix(self, path):
        assert path[:3].upper() == "C:\\", path
        return os.path.join(self.drive_c, *path[3:].split("\\"))

    def exists(self, path):
        return os.path.exists(self.unix(path))

    def reg(self, key, view=64):
        """The key's values {name: data}, or None where there is no such key."""
        with tempfile.TemporaryFile() as out:
            code = subprocess.run([WINE_RUN, self.wine.prefix, "reg", "query", key,
                                   f"/reg:{view}"], env=self.wine.env, cwd=self.drive_c,
                                  stdout=out, stderr=subprocess.DEVNULL, timeout=120).returncode
            out.seek(0)
            text = out.read().decode("utf-8", errors="replace")
        if code != 0:
            return None
        values = {}
        for line in text.splitlines():
            match = re.match(r"^ {4}(\S.*?) {4}(REG_\w+) {4}(.*)$", line.rstrip("\r"))
            if match:
                values[match.group(1)] = match.group(3)
        return values

    def shortcut_target(self, path):
        return self.wine.probe_json("shortcut", path)["target"]


def places(folders, machine):
    """Where an install of that mode puts things."""
    user_programs = folders["userPrograms"] or folders["localAppData"] + r"\Programs"
    return {
        "instdir": (folders["programFiles"] if machine else user_programs) + r"\Zalvek",
        "menu": (folders["commonPrograms"] if machine else folders["programs"]) + r"\Zalvek.lnk",
        "root": "HKLM" if machine else "HKCU",
    }


def startup_places(folders):
    """The four places a start at logon can take: {name: (kind, where)}."""
    return {
        "user Startup folder": ("startup", folders["startup"] + r"\Zalvek.lnk"),
        "common Startup folder": ("startup", folders["commonStartup"] + r"\Zalvek.lnk"),
        "HKCU Run key": ("run", "HKCU\\" + RUN_KEY),
        "HKLM Run key": ("run", "HKLM\\" + RUN_KEY),
    }


def logon_entries(prefix, folders):
    """{place: target} of every start at logon found: a shortcut's target, a Run value's
    command."""
    found = {}
    for name, (kind, where) in startup_places(folders).items():
        if kind == "startup":
            if prefix.exists(where):
                found[name] = prefix.shortcut_target(where)
        else:
            for view in VIEWS[where[:4]]:
                value = (prefix.reg(where, view) or {}).get("Zalvek")
                if value is not None:
                    found[f"{name} ({view}-bit)"] = value
    return found


def uninstall_entries(prefix):
    return {f"{root} ({view}-bit)": values for root, views in VIEWS.items() for view in views
            if (values := prefix.reg(f"{root}\\{UNINST_KEY}", view)) is not None}


def check_nothing_left(prefix, folders):
    leftovers = [p for p in (places(folders, m)[k] for m in (False, True)
                             for k in ("instdir", "menu")) if prefix.exists(p)]
    assert not leftovers, f"left behind: {leftovers}"
    assert logon_entries(prefix, folders) == {}, logon_entries(prefix, folders)
    assert uninstall_entries(prefix) == {}, uninstall_entries(prefix)


def install_case(wine, prefix, desktop, folders, args, case):
    name, switches, machine, logon = case
    step(f"install: {name}")
    where = places(folders, machine)
    instdir, exe = where["instdir"], where["instdir"] + r"\zalvek.exe"
    code = subprocess.run([WINE_RUN, wine.prefix, r"C:\zalvek\setup.exe", "/S"] + switches,
                          env=wine.env, cwd=prefix.drive_c, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=120).returncode
    assert code == 0, f"the installer ended with {code}"

    assert sorted(os.listdir(prefix.unix(instdir))) == ["LICENSE.txt", "Uninstall.exe",
                                                        "zalvek-check.exe", "zalvek.exe"], instdir
    assert prefix.shortcut_target(where["menu"]) == exe
    other = places(folders, not machine)
    assert not prefix.exists(other["menu"]) and not prefix.exists(other["instdir"])
    want = {}
    if logon == "startup":
        want["user Startup folder" if not machine else "common Startup folder"] = exe
    elif logon == "run":
        want[f"{where['root']} Run key (64-bit)"] = f'"{exe}"'
    assert logon_entries(prefix, folders) == want, (logon_entries(prefix, folders), want)

    entries = uninstall_entries(prefix)
    assert list(entries) == [f"{where['root']} (64-bit)"], entries
    entry = next(iter(entries.values()))
    assert entry["DisplayName"] == "Zalvek", entry
    assert entry["DisplayVersion"] == args.version, entry
    assert entry["InstallLocation"] == instdir, entry
    assert entry["DisplayIcon"] == exe + ",0", entry
    check_file_info(wine.probe_json("fileinfo", exe), args.version,
                    "Zalvek, moniteur d'espace disque")

    step(f"started from the Start menu: {name}")
    program = wine.start("start", "/wait", "/unix", prefix.unix(where["menu"]))
    try:
        icon_window = desktop.tray_event("docked", START)
        wait_for("the window", lambda: wine.probe("window")[0]["visible"], timeout=START)
        shown = wine.probe("window")[0]
        assert shown["text"] == "ZALVEK", shown

        step(f"uninstalled while it runs: {name}")
        command = entry["QuietUninstallString"]
        match = re.match(r'^"([^"]+)"(.*)$', command)
        assert match and match.group(1) == instdir + r"\Uninstall.exe", command
        assert "/S" in match.group(2).split(), command
        code = subprocess.run([WINE_RUN, wine.prefix, match.group(1)] + match.group(2).split(),
                              env=wine.env, cwd=prefix.drive_c, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=120).returncode
        assert code == 0, f"the uninstaller ended with {code}"
        # The uninstaller goes on from a copy of itself in the temporary folder.
        assert program.wait(timeout=START) == 0, f"the program ended with {program.returncode}"
        assert desktop.tray_event("gone", 30) == icon_window
        wait_for("everything removed", lambda: check_nothing_left(prefix, folders) or True,
                 timeout=60)
    except BaseException:
        report_failure(desktop, program, args.out)
        if program.poll() is None:
            program.kill()
        raise


def bad_switch_case(wine, prefix, folders):
    step("a wrong /LOGON= installs nothing")
    code = subprocess.run([WINE_RUN, wine.prefix, r"C:\zalvek\setup.exe", "/S", "/CurrentUser",
                           "/LOGON=always"], env=wine.env, cwd=prefix.drive_c,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=120).returncode
    assert code == 2, f"the installer ended with {code}"
    check_nothing_left(prefix, folders)


class ProbingWine(Wine):
    def probe_json(self, *args):
        lines = self.json_lines(r"C:\zalvek\zalvek_probe.exe", *args)
        assert len(lines) == 1, lines
        return lines[0]


def case_install(args):
    enter_namespace()
    if not os.path.isdir(args.prefix):
        skip(f"no Wine prefix at {args.prefix} (the wine.prefix test makes it)")
    installer, _ = packages(args.out)
    # The installer is a 32-bit program, which some machines cannot run at all.
    runs = subprocess.run([WINE_RUN, args.prefix, "--can-run", installer], capture_output=True,
                          text=True, timeout=60)
    if runs.returncode == 77:
        skip(runs.stdout.strip())
    # A prefix is over a gigabyte: the work folder is removed at the end and, should a run have
    # been killed before its end, at the start of the next.
    work = os.path.join(os.path.abspath(args.out), "wine-install")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        prefix_dir = os.path.join(work, "prefix")
        subprocess.run(["cp", "-a", args.prefix, prefix_dir], check=True, timeout=300)
        tools = os.path.join(prefix_dir, "drive_c", "zalvek")
        os.makedirs(tools)
        shutil.copy(args.probe, tools)
        shutil.copy(installer, os.path.join(tools, "setup.exe"))

        # The display first: the prefix's session takes the display it starts with.
        step("display and tray host")
        env = dict(os.environ)
        desktop = Desktop(env, work)
        wine = ProbingWine(prefix_dir, env)
        prefix = Prefix(wine)
        try:
            folders = wine.probe_json("folders")
            print(folders)
            check_nothing_left(prefix, folders)
            for case in CASES:
                install_case(wine, prefix, desktop, folders, args, case)
            bad_switch_case(wine, prefix, folders)
        finally:
            wine.run("--stop", check=False)
            desktop.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("e2e.windows.install passed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--prefix")
    parser.add_argument("--probe")
    parser.add_argument("case", choices=["build", "zip", "install"])
    args = parser.parse_args()
    {"build": case_build, "zip": case_zip, "install": case_install}[args.case](args)


if __name__ == "__main__":
    main()
