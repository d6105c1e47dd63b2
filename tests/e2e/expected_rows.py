"""What a row must show for a mounted filesystem, worked out from statvfs on the test's side.

The rules are written here a second time, in exact rational arithmetic, so that the end-to-end
tests check the program's texts rather than repeat its code.
"""

import os
from fractions import Fraction

SECTOR = 512
MAX32 = 2**32 - 1

# Drive kinds as the scan reports them, and the comment suffix each one adds.
FIXED, REMOTE, CDROM, RAMDISK = 3, 4, 5, 6
KIND_SUFFIX = {FIXED: " (Local -", REMOTE: " (Réseau -", CDROM: " (CD-ROM)"}


def cluster_counts(st):
    """The four numbers of the free-space query for a statvfs result:
    (sectors per cluster, bytes per sector, free clusters, total clusters)."""
    block = st.f_frsize or st.f_bsize
    free = st.f_bavail
    total = st.f_blocks - min(st.f_bfree, st.f_blocks) + st.f_bavail
    per_cluster = block // SECTOR
    if block % SECTOR:
        free, total, per_cluster = free * block // SECTOR, total * block // SECTOR, 1
    while total > MAX32 or free > MAX32:
        per_cluster, total, free = per_cluster * 2, total // 2, free // 2
    return per_cluster, SECTOR, free, total


def byte_counts(st):
    spc, bps, free, total = cluster_counts(st)
    return free * spc * bps, total * spc * bps


def free_rate(st):
    """The whole free percentage, truncated: what the rate text shows."""
    _, _, free, total = cluster_counts(st)
    return 100 * free // total


def fixed4_text(stored, sep):
    """A number held with four decimals (stored = value x 10000), as the program writes it."""
    if stored == 0:
        return "0"
    if stored < 0:
        return "-" + fixed4_text(-stored, sep)
    whole, frac = divmod(stored, 10000)
    text = str(whole)
    if frac:
        text += sep + f"{frac:04d}".rstrip("0")
    return text


def round_half_even(q):
    floor = q.numerator // q.denominator
    rest = q - floor
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and floor % 2):
        floor += 1
    return floor


def size_text(b, closing, sep):
    if b <= 1_000_000:
        return ""
    if b <= 1_000_000_000:
        figure, unit = Fraction(b * 95, 100 * 10**6), "Mo ("
    else:
        figure, unit = Fraction(b * 93, 100 * 10**9), "Go ("
    return (fixed4_text(round_half_even(figure * 10000), sep) + unit +
            fixed4_text(b * 10000, sep) + closing)


def comment(free_bytes, total_bytes, kind, label, sep):
    return (size_text(free_bytes, "octets) sur ", sep) + size_text(total_bytes, "octets)", sep) +
            KIND_SUFFIX.get(kind, "") + label + ")")


def expected_row(path, kind, label, sep):
    """(rate text, comment, bar position) for the filesystem mounted at path."""
    st = os.statvfs(path)
    free_bytes, total_bytes = byte_counts(st)
    rate = free_rate(st)
    return f"{rate}%libre", comment(free_bytes, total_bytes, kind, label, sep), 100 - rate


def df_row(path):
    """(available, used + available) in bytes as df reports them, for a cross-check."""
    import subprocess
    out = subprocess.run(["df", "-B1", "--output=used,avail", path], check=True,
                         capture_output=True, text=True).stdout.split("\n")[1].split()
    used, avail = int(out[0]), int(out[1])
    return avail, used + avail


def check_columns(shown, first, when):
    """The layout's columns as a window shows them: every bar under the header "taux
    d'occupation" and as wide as it, every rate 10 pixels right of its bar, and the rates where
    the first layout put them. `shown` and `first`: {"header": (left, width), "bars": [(left,
    width), ...], "rates": [left, ...]}, rows A to Z."""
    assert all(bar == shown["header"] for bar in shown["bars"]), (
        f"{when}: bars (left, width) {sorted(set(shown['bars']))} under the header "
        f"{shown['header']}")
    assert all(rate == x + w + 10 for rate, (x, w) in zip(shown["rates"], shown["bars"])), (
        f"{when}: rates at {shown['rates']}, bars {shown['bars']}")
    assert shown["rates"] == first["rates"], (
        f"{when}: rates at {shown['rates'][0]}, at {first['rates'][0]} after the first layout")
