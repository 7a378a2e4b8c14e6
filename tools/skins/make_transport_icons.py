#!/usr/bin/env python3
"""Writes the small transport icons of the tempo dialogs' owner-drawn play and
stop buttons: data/icons/999.png (play, a triangle pointing right) and
data/icons/994.png (stop, a square), 16 x 16 in the skin's accent colour on
a transparent ground, each with a one-pixel dark edge so it stands out on
light and dark button faces.

Run from anywhere:  python3 tools/skins/make_transport_icons.py [output folder]
The output is committed; it is the same on every run (standard library only).
"""

import os
import sys

from make_icon import png_bytes
from make_skins import ACCENT, FRAME_DARK

SIZE = 16


def picture(inside):
    """inside(x, y) -> True where the sign covers the pixel's centre."""
    clear = (0, 0, 0, 0)
    rows = [[clear] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(x, y):
                edge = any(not inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                rows[y][x] = (FRAME_DARK if edge else ACCENT) + (255,)
    return rows


def play(x, y):
    # From (4, 2) to (4, 13) on the left, its point at (13, 7.5).
    cx, cy = x + 0.5, y + 0.5
    return 4 <= cx <= 13 and abs(cy - 8) <= (13 - cx) * 6 / 9


def stop(x, y):
    return 3 <= x <= 12 and 3 <= y <= 12


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for number, sign in ((999, play), (994, stop)):
        with open(os.path.join(out, "icons", "%d.png" % number), "wb") as f:
            f.write(png_bytes(picture(sign)))


if __name__ == "__main__":
    main()
