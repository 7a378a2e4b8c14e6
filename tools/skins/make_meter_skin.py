#!/usr/bin/env python3
"""Writes the voltmeter dial data/Bitmaps/jxgui.4.0/jxgui4_0_voltmeter.bmp, a
120 x 60 picture in the colours of make_skins.py: a dark face, a bevel, and a
scale of ticks along the path the needle's outer end takes (the level meter's
needle geometry with its default voltmeter rectangle), the loud end in red.

Run from anywhere:  python3 tools/skins/make_meter_skin.py [skin folder]
The output is committed; it is the same on every run.
"""

import math
import os
import sys

from make_skins import FRAME_DARK, FRAME_LIGHT, TEXT, Picture, write_file

FACE = (30, 34, 42)
LOUD = (230, 60, 40)
W, H = 120, 60


def needle_path():
    """The outer end of the needle for positions 0 to 255 (see the meter)."""
    x1, x3 = 0.0, float(W)
    y2, y4 = 1000.0, 1000.0 - H
    y6, x7 = 1000.0 - H * 60 // 100, float(W * 30 // 100)
    cx = (x1 + x3) / 2
    cy = y6 + (y4 - y6) * (x1 - x3) / (2 * (x1 - x7))
    r2 = y2 - cy
    s1 = math.asin(max(-1.0, min(1.0, (y6 - cy) / r2)))
    start = math.pi - s1
    step = (math.pi / 2 - s1) / 128
    c1 = math.cos(start)
    points = []
    for i in range(256):
        a = start - i * step
        points.append((math.cos(a) * (x1 - cx) / c1 + cx - x1, -(math.sin(a) * r2 + cy - y2), a))
    return points, (cx, y2 - cy)


def dial():
    pic = Picture(W, H, FACE)
    pic.frame(0, 0, W, H, FRAME_DARK, FRAME_LIGHT)
    points, _ = needle_path()
    for i in range(16, 256, 16):
        x, y, a = points[i]
        colour = LOUD if i >= 208 else TEXT
        length = 6 if i % 64 == 0 else 3
        for t in range(length):
            px = int(round(x + (t + 2) * -math.cos(a) * 0.9))
            py = int(round(y + (t + 2) * math.sin(a)))
            pic.put(px, py, colour)
    return pic


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data", "Bitmaps", "jxgui.4.0")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    write_file(out, "jxgui4_0_voltmeter.bmp", dial().bmp_bytes())


if __name__ == "__main__":
    main()
