"""The program's pictures as their XPM sources draw them, to compare with what the window shows.

Only what the sources use: one character per pixel, colours as #RRGGBB or None (transparent).
"""

import os
import re

SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                       "pictures", "sources")


def load(name):
    """(width, height, pixels) of sources/NAME.xpm; pixels are ARGB, 0 where transparent."""
    with open(os.path.join(SOURCES, name + ".xpm")) as f:
        strings = re.findall(r'"([^"]*)"', f.read())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    if cpp != 1:
        raise ValueError(f"{name}: {cpp} characters per pixel")
    palette = {}
    for line in strings[1:1 + ncolours]:
        key, _, value = line[0], line[1:].split()[0], line[1:].split()[1]
        palette[key] = 0 if value == "None" else 0xFF000000 | int(value.lstrip("#"), 16)
    rows = strings[1 + ncolours:1 + ncolours + height]
    return width, height, [palette[c] for row in rows for c in row]


def same_picture(shown, expected):
    """Whether a shown picture (width, height, ARGB) is the expected one: the same mask, and the
    same colour wherever it is not transparent."""
    (w, h, pixels), (ew, eh, epixels) = shown, expected
    if (w, h) != (ew, eh) or len(pixels) != len(epixels):
        return False
    for got, want in zip(pixels, epixels):
        if (got >> 24 == 0) != (want >> 24 == 0):
            return False
        if want >> 24 and (got & 0xFFFFFF) != (want & 0xFFFFFF):
            return False
    return True
