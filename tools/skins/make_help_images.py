#!/usr/bin/env python3
"""Writes the help images of empty work areas, data/Bitmaps/Help/*.jpg: a
460 x 280 picture in the jxgui.4.0 colours with a pictogram of the area above
a dark band, where the program writes the help text (at 20, 173, 420 x 100).

Run from anywhere:  python3 tools/skins/make_help_images.py [output folder]
Standard library only; the same bytes on every run.
"""

import math
import os
import sys

from jpeg_writer import encode
from make_skins import ACCENT, CAPTION_BAND, DIALOG_BACK, FRAME_LIGHT, Picture, write_file

WIDTH, HEIGHT, BAND_TOP = 460, 280, 165

# name: pictogram drawn in the drop area
IMAGES = {
    "help_myrecord": "record",
    "help_myav": "film",
    "help_pelli": "film",
    "help_styles": "star",
    "help_mytv": "screen",
    "help_portal": "globe",
    "Help_QDL": "arrow",
    "help_soundpool": "wave",
    "help_nosoundpool": "wave",
}


def disc(pic, cx, cy, r, colour):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                pic.put(x, y, colour)


def pictogram(pic, kind, cx, cy):
    if kind == "record":
        disc(pic, cx, cy, 30, (210, 60, 50))
    elif kind == "film":
        pic.fill(cx - 50, cy - 30, cx + 50, cy + 30, FRAME_LIGHT)
        for x in range(cx - 46, cx + 46, 12):
            pic.fill(x, cy - 26, x + 6, cy - 20, DIALOG_BACK)
            pic.fill(x, cy + 20, x + 6, cy + 26, DIALOG_BACK)
        pic.fill(cx - 30, cy - 14, cx + 30, cy + 14, ACCENT)
    elif kind == "star":
        points = [(cx + (30 if i % 2 == 0 else 12) * math.sin(i * math.pi / 5),
                   cy - (30 if i % 2 == 0 else 12) * math.cos(i * math.pi / 5)) for i in range(10)]
        for y in range(cy - 32, cy + 32):
            for x in range(cx - 32, cx + 32):
                inside = False
                for i in range(10):
                    (x1, y1), (x2, y2) = points[i], points[(i + 1) % 10]
                    if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                        inside = not inside
                if inside:
                    pic.put(x, y, ACCENT)
    elif kind == "screen":
        pic.fill(cx - 45, cy - 32, cx + 45, cy + 24, FRAME_LIGHT)
        pic.fill(cx - 40, cy - 27, cx + 40, cy + 19, ACCENT)
        pic.fill(cx - 15, cy + 24, cx + 15, cy + 32, FRAME_LIGHT)
    elif kind == "globe":
        disc(pic, cx, cy, 32, ACCENT)
        for y in range(cy - 32, cy + 33, 16):
            pic.fill(cx - 32, y, cx + 33, y + 2, DIALOG_BACK)
        pic.fill(cx - 1, cy - 32, cx + 1, cy + 32, DIALOG_BACK)
    elif kind == "arrow":
        pic.fill(cx - 10, cy - 32, cx + 10, cy + 4, ACCENT)
        for row in range(28):
            pic.fill(cx - 28 + row, cy + 4 + row, cx + 28 - row, cy + 5 + row, ACCENT)
    elif kind == "wave":
        for x in range(cx - 60, cx + 60):
            h = int(26 * abs(math.sin((x - cx) / 9.0)) * math.cos((x - cx) / 40.0))
            pic.fill(x, cy - h, x + 1, cy + h + 1, ACCENT)


def picture(kind):
    pic = Picture(WIDTH, HEIGHT)
    pic.gradient(0, 0, WIDTH, BAND_TOP, (58, 64, 78), DIALOG_BACK)
    pic.fill(0, BAND_TOP, WIDTH, HEIGHT, CAPTION_BAND)
    # The drop area: a dashed outline round the pictogram.
    left, top, right, bottom = 150, 22, 310, 142
    for x in range(left, right, 8):
        pic.fill(x, top, x + 4, top + 2, FRAME_LIGHT)
        pic.fill(x, bottom - 2, x + 4, bottom, FRAME_LIGHT)
    for y in range(top, bottom, 8):
        pic.fill(left, y, left + 2, y + 4, FRAME_LIGHT)
        pic.fill(right - 2, y, right, y + 4, FRAME_LIGHT)
    pictogram(pic, kind, (left + right) // 2, (top + bottom) // 2)
    return pic


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data"))
    for name, kind in IMAGES.items():
        pic = picture(kind)
        data = encode(pic.width, pic.height, lambda x, y, rows=pic.rows: rows[y][x], quality=85)
        write_file(out, "Bitmaps/Help/" + name + ".jpg", data)


if __name__ == "__main__":
    main()
