#!/usr/bin/env python3
"""Writes the TV & Media Center's window icon, data/icons/5119.png: a
television set with its screen in the skin's face colours, a record dot in
the accent colour and two small feet, 48 x 48 with a transparent ground.

Run from anywhere:  python3 tools/skins/make_recorder_icon.py [output folder]
The output is committed; it is the same on every run (standard library only).
"""

import os
import sys

from make_icon import SIZE, png_bytes
from make_skins import ACCENT, FACE_BOTTOM, FACE_TOP, FRAME_DARK, FRAME_LIGHT


def icon():
    clear = (0, 0, 0, 0)
    rows = [[clear] * SIZE for _ in range(SIZE)]

    def fill(left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                rows[y][x] = colour + (255,)

    # The cabinet with a light rim, and its feet.
    fill(3, 7, 45, 39, FRAME_DARK)
    fill(3, 7, 45, 8, FRAME_LIGHT)
    fill(3, 7, 4, 39, FRAME_LIGHT)
    fill(10, 39, 16, 43, FRAME_DARK)
    fill(32, 39, 38, 43, FRAME_DARK)
    # The screen, shaded from top to bottom.
    for y in range(11, 35):
        t = (y - 11) / 23.0
        colour = tuple(int(round(a + (b - a) * t)) for a, b in zip(FACE_TOP, FACE_BOTTOM))
        fill(7, y, 41, y + 1, colour)
    # The record dot in the screen's corner.
    cx, cy, r = 35, 17, 4
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                rows[y][x] = ACCENT + (255,)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    with open(os.path.join(out, "icons", "5119.png"), "wb") as f:
        f.write(png_bytes(icon()))


if __name__ == "__main__":
    main()
