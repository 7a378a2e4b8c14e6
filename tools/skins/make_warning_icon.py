#!/usr/bin/env python3
"""Writes the warning icon of the crash guard, data/icons/434.png: a
triangle in the skin's accent colour with a dark rim and a dark exclamation
mark, 32 x 32 with a transparent ground, smoothed at its slanted edges.

Run from anywhere:  python3 tools/skins/make_warning_icon.py [output folder]
The output is committed; it is the same on every run (standard library only).
"""

import os
import sys

from make_icon import png_bytes
from make_skins import ACCENT, FRAME_DARK

SIZE = 32
# Samples per pixel side for the smoothed edges.
GRID = 4


def inside_triangle(x, y, inset):
    # Apex at the top middle, base along the bottom; `inset` pulls every
    # edge inwards (for the rim).
    top, bottom, left, right = 2.0 + inset * 2.2, 30.0 - inset, 1.0 + inset * 1.9, 31.0 - inset * 1.9
    if y < top or y > bottom:
        return False
    half = (right - left) / 2.0 * (y - top) / (bottom - top)
    middle = (left + right) / 2.0
    return middle - half <= x <= middle + half


def mark(x, y):
    # The exclamation mark: a bar narrowing downwards, and a dot.
    if 10.0 <= y <= 21.0:
        half = 2.0 - (y - 10.0) * 0.08
        return abs(x - 16.0) <= half
    return (x - 16.0) ** 2 + (y - 25.0) ** 2 <= 2.2 ** 2


def icon():
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            counts = {"rim": 0, "face": 0, "mark": 0}
            for sy in range(GRID):
                for sx in range(GRID):
                    x, y = px + (sx + 0.5) / GRID, py + (sy + 0.5) / GRID
                    if not inside_triangle(x, y, 0.0):
                        continue
                    if not inside_triangle(x, y, 1.6):
                        counts["rim"] += 1
                    elif mark(x, y):
                        counts["mark"] += 1
                    else:
                        counts["face"] += 1
            covered = sum(counts.values())
            if not covered:
                row.append((0, 0, 0, 0))
                continue
            colour = [0.0, 0.0, 0.0]
            for part, weight in counts.items():
                source = ACCENT if part == "face" else FRAME_DARK
                for i in range(3):
                    colour[i] += source[i] * weight / covered
            alpha = int(round(255 * covered / (GRID * GRID)))
            row.append(tuple(int(round(c)) for c in colour) + (alpha,))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    with open(os.path.join(out, "icons", "434.png"), "wb") as f:
        f.write(png_bytes(icon()))


if __name__ == "__main__":
    main()
