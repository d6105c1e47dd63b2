"""End-to-end tests of the Linux program: the real zalvek under Xvfb and openbox, in a private
mount namespace with filesystems of chosen sizes, read back through the accessibility bus.

Usage: window_test.py --program PATH --out DIR [--bell-listener PATH] [--network-share PATH] CASE
       (CASE: rows, mounts, window, alert, layout-96, layout-120)
Needs root (mounts); skips with exit code 77 otherwise.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xpm_picture  # noqa: E402
from commands_test import mapped, tray_menu_choice  # noqa: E402
from e2e_session import Mounts, bursts, run_cases, wait_for  # noqa: E402
from expected_rows import (FIXED, RAMDISK, byte_counts, check_columns, df_row,  # noqa: E402
                           expected_row, free_rate)
from tray_test import docked_icon, double_click_lays_out, start_trayer  # noqa: E402

PASS_WAIT = 60  # seconds; a pass comes every 5 s, but a loaded CI machine may lag far behind
EXT4_LABEL = "Données-E2E"  # a label that is not ASCII reaches the screen intact
RATE = re.compile(r"^(-?\d+)%libre$")
OCTETS = re.compile(r"\((\d+)octets\)")


def french_numbers(workdir):
    """Environment for a user with French regional settings, compiled into the work directory
    so the test does not depend on the machine's generated locales."""
    target = os.path.join(workdir, "locales")
    os.makedirs(target, exist_ok=True)
    subprocess.run(["localedef", "-i", "fr_FR", "-f", "UTF-8", os.path.join(target, "fr_FR.UTF-8")],
                   check=True, capture_output=True)
    return {"LOCPATH": target, "LANG": "C.UTF-8", "LC_NUMERIC": "fr_FR.UTF-8"}


def first_pass_done(desktop):
    """The rows once a pass has written them (C: is always a volume)."""
    rows = desktop.read_rows()
    return rows if RATE.match(rows["C"].rate) else None


def row_showing(desktop, label_end):
    """The row whose comment ends with the label (a mount point or a filesystem label) and ")"."""
    def find():
        rows = desktop.read_rows()
        hits = [r for r in rows.values() if r.comment.endswith(label_end + ")")]
        return hits[0] if len(hits) == 1 else None
    return find


def check_row(row, path, kind, label, sep):
    rate, comment, bar = expected_row(path, kind, label, sep)
    assert (row.rate, row.comment, row.bar) == (rate, comment, bar), (
        f"{row.letter}: shows {row!r}, expected {rate!r} {comment!r} bar={bar} for {path}")
    # The same figures as df: free is what df calls available, total is used + available.
    free_bytes, total_bytes = byte_counts(os.statvfs(path))
    assert df_row(path) == (free_bytes, total_bytes), f"{path}: df and statvfs disagree"


def check_consistent(row):
    """A present row of a volume the test did not make: its figures agree with each other."""
    m = RATE.match(row.rate)
    assert m, f"{row.letter}: rate text {row.rate!r}"
    assert row.bar == 100 - int(m.group(1)), f"{row.letter}: bar {row.bar} for {row.rate}"
    counts = [int(c) for c in OCTETS.findall(row.comment)]
    if len(counts) == 2:
        free, total = counts
        assert int(m.group(1)) == 100 * free // total, f"{row.letter}: {row!r}"
    assert row.comment.endswith(")"), f"{row.letter}: comment {row.comment!r}"


def check_root_row(desktop, sep):
    """C: is "/": its total is the root file system's, and its free space is what statvfs says
    give or take what builds and tests running beside the program write meanwhile (the root file
    system changes between the pass and the reading)."""
    def matches():
        row = desktop.read_rows()["C"]
        free_now, total_now = byte_counts(os.statvfs("/"))
        counts = [int(c) for c in OCTETS.findall(row.comment)]
        if len(counts) != 2 or counts[1] != total_now:
            return None
        if abs(counts[0] - free_now) > max(total_now // 100, 64 << 20):
            return None
        check_consistent(row)
        return row
    return wait_for("C: to show the figures of /", matches, timeout=PASS_WAIT, interval=1)


def case_rows(desktop, mounts, program, out, token):
    """Every row after the first pass: A: and B: untouched, the test's volumes with their exact
    figures, texts in French number format, the other letters absent or consistent."""
    ext4 = mounts.ext4(f"/tmp/zalvek-{token}-c", 48, EXT4_LABEL)
    small = mounts.tmpfs(f"/media/zalvek-{token}-a", "64m")
    # A memory file system counts at /tmp and /var/tmp themselves (not below them) and anywhere
    # under /media or /home. /var/tmp is free to cover in the test's own namespace.
    big = mounts.tmpfs("/var/tmp", "200m")
    tiny = mounts.tmpfs(f"/media/zalvek-{token}-t", "512k")   # below a megabyte: no size text
    giga = mounts.tmpfs(f"/media/zalvek-{token}-g", "3g")     # gigabyte band
    Mounts.fill(small, 20)
    Mounts.fill(big, 150)
    Mounts.fill(ext4, 10)
    Mounts.fill(giga, 1)
    desktop.run_program(program, french_numbers(desktop.workdir))
    rows = wait_for("the first pass", lambda: first_pass_done(desktop), timeout=PASS_WAIT)
    desktop.screenshot(os.path.join(out, "e2e-rows.png"))

    sep = ","
    ours = {small: (RAMDISK, small), big: (RAMDISK, big), tiny: (RAMDISK, tiny),
            giga: (RAMDISK, giga), ext4: (FIXED, EXT4_LABEL)}
    letters = {}
    for path, (kind, label) in ours.items():
        hits = [r for r in rows.values() if r.comment.endswith(label + ")")]
        assert len(hits) == 1, f"{path}: expected one row, found {hits}"
        check_row(hits[0], path, kind, label, sep)
        letters[path] = hits[0].letter
    assert rows[letters[tiny]].comment == tiny + ")", rows[letters[tiny]]
    assert "Go (" in rows[letters[giga]].comment and "Mo (" in rows[letters[small]].comment
    # Volumes seen together take letters by kind, then mount point: the local disk before the
    # memory file systems, /media before /var.
    assert letters[ext4] < letters[small] < letters[giga] < letters[tiny] < letters[big], letters

    for letter in "AB":
        r = rows[letter]
        assert (r.letter_text, r.rate, r.comment, r.bar) == (letter, "inconnu", "inconnu", 0), r
    check_root_row(desktop, sep)
    absent = 0
    for letter, r in rows.items():
        assert r.letter_text == letter, r
        if letter in "ABC" or letter in letters.values():
            continue
        if r.rate == "...absent...":
            assert (r.comment, r.bar) == ("", 0), r
            absent += 1
        else:
            check_consistent(r)
    assert absent > 0, "every letter has a volume; the test cannot tell absent rows"
    print("\n".join(repr(r) for r in rows.values()))


def case_mounts(desktop, mounts, program, out, token):
    """The rows follow the mounts from pass to pass: a new volume takes the lowest free letter, a
    volume that goes away leaves an absent row, changed contents show at the next pass, and a
    volume mounted again gets its letter back."""
    first = mounts.tmpfs(f"/media/zalvek-{token}-a", "64m")
    desktop.run_program(program, {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
    rows = wait_for("the first pass", lambda: first_pass_done(desktop), timeout=PASS_WAIT)
    sep = "."
    row = row_showing(desktop, first)()
    assert row is not None, rows
    first_letter = row.letter
    check_row(row, first, RAMDISK, first, sep)
    taken = {r.letter for r in rows.values() if RATE.match(r.rate)}
    lowest_free = min(chr(c) for c in range(ord("D"), ord("Z") + 1) if chr(c) not in taken)

    second = mounts.tmpfs(f"/media/zalvek-{token}-n", "100m")
    row = wait_for("the new volume", row_showing(desktop, second), timeout=PASS_WAIT)
    assert row.letter == lowest_free, (row, lowest_free)
    check_row(row, second, RAMDISK, second, sep)
    assert row.rate == "100%libre" and row.bar == 0, row

    Mounts.fill(second, 30)
    row = wait_for("the new contents", lambda: (lambda r: r if r.rate != "100%libre" else None)(
        row_showing(desktop, second)()), timeout=PASS_WAIT)
    check_row(row, second, RAMDISK, second, sep)

    mounts.unmount(first)
    wait_for("the unmounted volume's row to turn absent",
             lambda: desktop.read_rows()[first_letter].rate == "...absent...",
             timeout=PASS_WAIT)
    r = desktop.read_rows()[first_letter]
    assert (r.comment, r.bar) == ("", 0), r

    mounts.tmpfs(first, "64m")
    row = wait_for("the volume mounted again", row_showing(desktop, first), timeout=PASS_WAIT)
    assert row.letter == first_letter, (row, first_letter)
    desktop.screenshot(os.path.join(out, "e2e-mounts.png"))


def find(objects, name, role=None):
    hits = [o for o in objects if o["name"] == name and (role is None or o["role"] == role)]
    assert len(hits) == 1, f"{name!r} ({role}): found {len(hits)}"
    return hits[0]


def centre(o):
    x, y, w, h = o["extents"]
    return x + w // 2, y + h // 2


def case_window(desktop, mounts, program, out, token):
    """The window as the window manager and a user see it: above the others, no buttons asked
    for, centred, every control named for a screen reader; the track bar and the check box
    answer mouse and keyboard; made smaller, the rows scroll and the tool bar stays."""
    desktop.run_program(program, {"LANG": "C.UTF-8"})
    wait_for("the first pass", lambda: first_pass_done(desktop), timeout=PASS_WAIT)
    window = wait_for("the window", desktop.window_id, timeout=PASS_WAIT)

    state = desktop.xprop("-id", window, "_NET_WM_STATE", "_MOTIF_WM_HINTS", "WM_NAME")
    assert "_NET_WM_STATE_ABOVE" in state, state
    assert 'WM_NAME(STRING) = "ZALVEK"' in state, state
    # After a pass with no drive in alert, the normal picture.
    check_window_icon(desktop, window, NORMAL_PICTURE)
    hints = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)", state)
    assert hints, state
    flags, functions = (int(v, 16) for v in hints.group(1).split(",")[:2])
    # Functions given (flag 1) and only move (4) and resize (2): no close (32), minimize (8),
    # maximize (16), and not "all" (1).
    assert flags & 1 and functions == 0x6, f"_MOTIF_WM_HINTS {hints.group(1)}"

    screen_w, screen_h = (int(v) for v in desktop.size.split("x"))

    def centred():
        # Frame included: the window is centred again once the window manager has told its frame.
        x, y, w, h = desktop.frame_geometry(window)
        assert abs(x - (screen_w - w) // 2) <= 1 and abs(y - (screen_h - h) // 2) <= 1, (x, y, w, h)
        return True

    wait_for("the window centred on the screen with its frame", centred, timeout=30)

    objects = desktop.read_window()
    assert find(objects, "ZALVEK")["role"] == "frame"
    for name, role in [("Unité", "label"), ("taux d'occupation", "label"),
                       ("Commentaire", "label"), ("C: taux d'occupation", "progress bar"),
                       ("C: espace libre", "label"), ("C: commentaire", "label"),
                       ("Unité C:", "label"), ("Seuil d'alerte en % libre", "slider"),
                       ("Alerte active", "check box"), ("    à  ", "label"),
                       ("  % libre    ", "label")]:
        find(objects, name, role)
    slider = find(objects, "Seuil d'alerte en % libre")
    check = find(objects, "Alerte active")
    assert slider["value"] == 5 and check["checked"], (slider, check)

    def threshold_label():
        objects = desktop.read_window()
        number = [o for o in objects if o["role"] == "label" and o["text"] is not None
                  and re.fullmatch(r"\d+", o["text"]) and o["extents"][1] > slider["extents"][1] - 5]
        return find(objects, "Seuil d'alerte en % libre")["value"], number[0]["text"], objects

    # A click on the channel right of the handle moves by the page step (2), an arrow key by the
    # line step (10); each change reaches the program, which writes the threshold.
    sx, sy, sw, sh = slider["extents"]
    desktop.click(sx + sw * 3 // 4, sy + sh // 2)
    wait_for("a page step", lambda: threshold_label()[:2] == (7, "7"))
    desktop.key("Right")
    wait_for("a line step", lambda: threshold_label()[:2] == (17, "17"))
    desktop.key("End")
    _, _, objects = wait_for("the end of the range",
                             lambda: (lambda t: t if t[:2] == (100, "100") else None)(
                                 threshold_label()))
    # "100" is wider than "5": the rest of the phrase moved along instead of being overlapped.
    number = [o for o in objects if o["text"] == "100"][0]
    rest = find(objects, "  % libre    ")
    assert rest["extents"][0] >= number["extents"][0] + number["extents"][2], (number, rest)

    desktop.click(*centre(check))
    wait_for("the check box to clear",
             lambda: not find(desktop.read_window(), "Alerte active")["checked"])
    desktop.click(*centre(check))
    wait_for("the check box to tick", lambda: find(desktop.read_window(), "Alerte active")["checked"])
    desktop.screenshot(os.path.join(out, "e2e-window.png"))

    # Made smaller than its rows: they scroll, the tool bar stays in sight at the bottom.
    desktop.xdotool("windowsize", "--sync", window, "400", "200")
    def scrolled():
        objects = desktop.read_window()
        frame = find(objects, "ZALVEK")["extents"]
        bars = [o for o in objects if o["role"] == "scroll bar" and o["showing"]]
        box = find(objects, "Alerte active")["extents"]
        inside = frame[1] <= box[1] and box[1] + box[3] <= frame[1] + frame[3]
        return (frame[2], frame[3]) == (400, 200) and len(bars) == 2 and inside
    wait_for("scroll bars with the tool bar in sight", scrolled)
    desktop.screenshot(os.path.join(out, "e2e-window-small.png"))


NORMAL_PICTURE = "information-16"
ALERT_PICTURE = "alert-16"
THRESHOLD = 5  # the track bar's position at start
# Colours as the accessibility bus gives text colours, and as a screenshot shows bars.
RED, GREEN = "255,0,0", "0,128,0"
RED_PIXEL, LIME_PIXEL, YELLOW_PIXEL = (255, 0, 0), (0, 255, 0), (255, 255, 0)


def window_icon_is(desktop, window, picture):
    icons = desktop.window_icons(window)
    return len(icons) == 1 and xpm_picture.same_picture(icons[0], xpm_picture.load(picture))


def check_window_icon(desktop, window, picture):
    assert window_icon_is(desktop, window, picture), (
        f"the window's icon is not {picture}: sizes "
        f"{[(w, h) for w, h, _ in desktop.window_icons(window)]}")


def empty_part_pixel(screen, row):
    """A pixel of the bar's empty (free) part, just inside its right edge, half-way down."""
    x, y, w, h = row.bar_extents
    assert row.bar < 100, f"{row.letter}: a full bar has no empty part"
    return screen.pixel(x + w - 2, y + h // 2)


def texts_in(row, colour):
    return row.rate_colour == colour and row.comment_colour == colour


def case_alert(desktop, mounts, program, out, token, helpers):
    """Two memory volumes filled past the threshold while the program runs: their rows turn red,
    one bell per drive and pass, the alert picture; "Alerte active" unticked: no more bells and
    the normal picture with the texts still red; the threshold down to 0: everything green. A
    network share shows a yellow bar."""
    first = mounts.tmpfs(f"/media/zalvek-{token}-a", "64m")
    second = mounts.tmpfs(f"/media/zalvek-{token}-b", "64m")
    share = desktop.serve_network_share(helpers.network_share,
                                        mounts.mount_point(f"/media/zalvek-{token}-n"),
                                        25600, 12800)  # 100 MiB, half free
    bells = desktop.listen_bells(helpers.bell_listener)
    desktop.run_program(program, {"LANG": "C.UTF-8"})
    wait_for("the first pass", lambda: first_pass_done(desktop), timeout=PASS_WAIT)
    window = wait_for("the window", desktop.window_id, timeout=PASS_WAIT)
    a = wait_for("the first volume's row", row_showing(desktop, first), timeout=PASS_WAIT).letter
    b = wait_for("the second volume's row", row_showing(desktop, second), timeout=PASS_WAIT).letter

    def ours():
        rows = desktop.read_rows()
        network = [r for r in rows.values() if " (Réseau -" in r.comment]
        assert len(network) == 1, rows
        return rows, rows[a], rows[b], network[0]

    rows, row_a, row_b, network = ours()
    low = [r for r in rows.values() if RATE.match(r.rate) and int(RATE.match(r.rate).group(1))
           < THRESHOLD]
    assert not low, f"volumes of this machine are already below {THRESHOLD}% free: {low}"
    for row in (row_a, row_b, network):
        assert texts_in(row, GREEN), row
    screen = desktop.screen()
    assert empty_part_pixel(screen, row_a) == LIME_PIXEL, empty_part_pixel(screen, row_a)
    assert network.letter == "Z" and network.bar == 50, network
    assert empty_part_pixel(screen, network) == YELLOW_PIXEL, empty_part_pixel(screen, network)
    check_window_icon(desktop, window, NORMAL_PICTURE)
    assert bells.times() == [], f"bells {bells.times()} with no drive below the threshold: {rows}"

    # 3 MiB of 64 left: 4% free.
    Mounts.fill(first, 61)
    Mounts.fill(second, 61)
    filled = time.monotonic()
    rows, row_a, row_b, network = wait_for(
        "both rows in red", lambda: (lambda r: r if texts_in(r[1], RED) and texts_in(r[2], RED)
                                     else None)(ours()), timeout=PASS_WAIT, interval=0.2)
    print(f"red {time.monotonic() - filled:.1f} s after the volumes were filled")
    assert row_a.rate == "4%libre" and row_b.rate == "4%libre", (row_a, row_b)
    check_window_icon(desktop, window, ALERT_PICTURE)
    screen = desktop.screen()
    desktop.screenshot(os.path.join(out, "e2e-alert.png"))
    for row in (row_a, row_b):
        assert empty_part_pixel(screen, row) == RED_PIXEL, (row, empty_part_pixel(screen, row))
    # Z: comes after the alerting rows: it keeps the colour it had.
    assert empty_part_pixel(screen, network) == YELLOW_PIXEL, empty_part_pixel(screen, network)

    # One bell per alerting drive at every pass. The first burst may belong to a pass that saw
    # only one volume filled.
    wait_for("three passes with bells", lambda: len(bursts(bells.times())) >= 4, timeout=PASS_WAIT)
    groups = bursts(bells.times())[1:]
    assert all(len(g) == 2 for g in groups), groups
    gaps = [later[0] - earlier[0] for earlier, later in zip(groups, groups[1:])]
    assert all(4000 <= gap <= 12000 for gap in gaps), f"passes {gaps} ms apart"

    # "Alerte active" unticked with a click: from the next pass, no bell and the normal picture;
    # the texts stay red and the bars take their normal colour.
    check = find(desktop.read_window(), "Alerte active")
    desktop.click(*centre(check))
    wait_for("the check box to clear",
             lambda: not find(desktop.read_window(), "Alerte active")["checked"])
    wait_for("the normal picture", lambda: window_icon_is(desktop, window, NORMAL_PICTURE),
             timeout=PASS_WAIT)
    quiet_from = len(bells.times())
    rows, row_a, row_b, network = ours()
    assert texts_in(row_a, RED) and texts_in(row_b, RED), (row_a, row_b)
    wait_for("the bars' normal colour",
             lambda: empty_part_pixel(desktop.screen(), row_a) == LIME_PIXEL, timeout=PASS_WAIT)
    time.sleep(11)  # two more passes
    assert len(bells.times()) == quiet_from, f"bells with the alert off: {bells.times()}"

    # The threshold down to 0 with the keyboard (the track bar comes before the check box).
    desktop.key("shift+Tab")
    desktop.key("Home")
    wait_for("the threshold at 0",
             lambda: find(desktop.read_window(), "Seuil d'alerte en % libre")["value"] == 0)
    rows, row_a, row_b, network = wait_for(
        "both rows in green", lambda: (lambda r: r if texts_in(r[1], GREEN)
                                       and texts_in(r[2], GREEN) else None)(ours()),
        timeout=PASS_WAIT, interval=0.2)
    assert all(texts_in(r, GREEN) for r in rows.values() if RATE.match(r.rate)), rows
    screen = desktop.screen()
    for row in (row_a, row_b):
        assert empty_part_pixel(screen, row) == LIME_PIXEL, (row, empty_part_pixel(screen, row))
    assert empty_part_pixel(screen, network) == YELLOW_PIXEL
    check_window_icon(desktop, window, NORMAL_PICTURE)
    assert len(bells.times()) == quiet_from
    desktop.screenshot(os.path.join(out, "e2e-alert-off.png"))


def columns(desktop):
    """Where the accessibility bus places the header over the bars, and each row's bar and rate:
    {"header": (x, w), "bars": [(x, w), ...], "rates": [x, ...]}, rows A to Z."""
    by_name = {o["name"]: o for o in desktop.read_window()}
    letters = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    header = by_name["taux d'occupation"]["extents"]
    bars = [by_name[f"{letter}: taux d'occupation"]["extents"] for letter in letters]
    rates = [by_name[f"{letter}: espace libre"]["extents"] for letter in letters]
    return {"header": (header[0], header[2]), "bars": [(b[0], b[2]) for b in bars],
            "rates": [r[0] for r in rates]}


def case_layout(desktop, mounts, program, out, token, dpi):
    """The bars stand under the header "taux d'occupation", as wide as it, and the rates 10
    pixels right of them: at the first showing, after a double click on the tray icon and after
    "Réduire" then "Restaurer", on a screen of `dpi` pixels per inch as a desktop sets it."""
    desktop.set_dpi(dpi)
    start_trayer(desktop)
    desktop.run_program(program, {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
    wait_for("the first pass", lambda: first_pass_done(desktop), timeout=PASS_WAIT)
    icon = wait_for("the icon in the tray", lambda: docked_icon(desktop), timeout=PASS_WAIT)
    window = wait_for("the window", desktop.window_id, timeout=PASS_WAIT)
    first = columns(desktop)  # the passes change texts, not where the columns stand
    print(f"first layout: header {first['header']}, rates at {first['rates'][0]}")
    check_columns(first, first, "first showing")
    desktop.screenshot(os.path.join(out, f"e2e-layout-{dpi}.png"))

    double_click_lays_out(desktop, icon)
    check_columns(columns(desktop), first, "after a double click on the icon")

    # From the icon's menu: the icon's place is the X server's, in screen pixels.
    tray_menu_choice(desktop, "Réduire", scale=dpi / 96)
    wait_for("the window to be unmapped", lambda: not mapped(desktop, window), timeout=30)
    tray_menu_choice(desktop, "Restaurer", scale=dpi / 96)
    wait_for("the window mapped again", lambda: mapped(desktop, window), timeout=30)
    check_columns(wait_for("the window's rows", lambda: columns(desktop), timeout=30), first,
                  "after Réduire and Restaurer")


def case_layout_96(desktop, mounts, program, out, token):
    case_layout(desktop, mounts, program, out, token, 96)


def case_layout_120(desktop, mounts, program, out, token):
    case_layout(desktop, mounts, program, out, token, 120)


CASES = {"rows": case_rows, "mounts": case_mounts, "window": case_window, "alert": case_alert,
         "layout-96": case_layout_96, "layout-120": case_layout_120}


def main():
    return run_cases(CASES, options={"--bell-listener": "the tests' X bell listener",
                                     "--network-share": "the tests' FUSE network share"})


if __name__ == "__main__":
    sys.exit(main())
