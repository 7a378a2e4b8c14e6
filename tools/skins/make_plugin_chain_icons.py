#!/usr/bin/env python3
"""Writes the plug-in chain dialog's icons: data/icons/101.png, the dialog's
own (three plug-in blocks joined by a signal line, the middle one in the
skin's accent colour, 32 x 32), and the rows' pictures, 16 x 16: 4.png for a
plug-in that sounds (a lit lamp) and 9.png for a muted one (a dark lamp,
struck through). Transparent grounds.

Run from anywhere:  python3 tools/skins/make_plugin_chain_icons.py [output folder]
The output is committed; it is the same on every run (standard library only).
"""

import os
import sys

from make_icon import png_bytes
from make_skins import ACCENT, FACE_BOTTOM, FACE_TOP, FRAME_DARK, TEXT

SIZE = 32


def icon():
    clear = (0, 0, 0, 0)
    rows = [[clear] * SIZE for _ in range(SIZE)]

    def fill(left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                rows[y][x] = colour + (255,)

    # The signal line through the chain.
    fill(1, 15, 31, 17, FRAME_DARK)
    # Three blocks, each a dark rim around its face; the one in the middle lit.
    for left, lit in ((2, False), (12, True), (22, False)):
        fill(left, 8, left + 8, 24, FRAME_DARK)
        for y in range(9, 23):
            t = (y - 9) / 13.0
            face = ACCENT if lit else tuple(int(round(a + (b - a) * t)) for a, b in zip(FACE_TOP, FACE_BOTTOM))
            fill(left + 1, y, left + 7, y + 1, face)
        # Its two sockets.
        fill(left + 2, 11, left + 3, 13, TEXT)
        fill(left + 5, 11, left + 6, 13, TEXT)
    return rows


def lamp(lit):
    size = 16
    clear = (0, 0, 0, 0)
    rows = [[clear] * size for _ in range(size)]
    rim, face, shine = ((24, 96, 32), (64, 200, 72), (190, 250, 190)) if lit else \
        ((48, 48, 52), (118, 118, 124), (170, 170, 176))
    for y in range(size):
        for x in range(size):
            d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
            if d <= 6.5:
                rows[y][x] = (rim if d > 5.2 else face) + (255,)
    for y, x in ((4, 5), (4, 6), (5, 4), (5, 5)):
        rows[y][x] = shine + (255,)
    if not lit:
        # The stroke of a muted plug-in, from the top right to the bottom left.
        for i in range(2, 14):
            for w in (0, 1):
                rows[i][15 - i - w] = (200, 40, 36, 255)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for name, rows in (("101", icon()), ("4", lamp(True)), ("9", lamp(False))):
        with open(os.path.join(out, "icons", name + ".png"), "wb") as f:
            f.write(png_bytes(rows))


if __name__ == "__main__":
    main()
