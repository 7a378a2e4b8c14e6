#!/usr/bin/env python3
"""Writes the program's icon, data/icons/874.png: a film frame with its
sprocket holes and a play sign in the skin's accent colour, 48 x 48 with a
transparent ground.

Run from anywhere:  python3 tools/skins/make_icon.py [output folder]
The output is committed; it is the same on every run (standard library only).
"""

import os
import struct
import sys
import zlib

from make_skins import ACCENT, FACE_BOTTOM, FACE_TOP, FRAME_DARK, FRAME_LIGHT, TEXT

SIZE = 48


def png_bytes(rows):
    """rows: lists of (r, g, b, a); an RGBA PNG without filtering."""
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def icon():
    clear = (0, 0, 0, 0)
    rows = [[clear] * SIZE for _ in range(SIZE)]

    def fill(left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                rows[y][x] = colour + (255,)

    # The film: a dark strip with light edges and sprocket holes.
    fill(4, 6, 44, 42, FRAME_DARK)
    fill(4, 6, 44, 7, FRAME_LIGHT)
    fill(4, 41, 44, 42, FRAME_LIGHT)
    for x in range(7, 42, 6):
        fill(x, 9, x + 3, 12, TEXT)
        fill(x, 36, x + 3, 39, TEXT)
    # The picture, and the play sign on it.
    for y in range(14, 34):
        t = (y - 14) / 19.0
        colour = tuple(int(round(a + (b - a) * t)) for a, b in zip(FACE_TOP, FACE_BOTTOM))
        fill(8, y, 40, y + 1, colour)
    for i in range(12):
        half = (11 - i) * 2 // 3
        fill(19 + i, 24 - half, 20 + i, 24 + half + 1, ACCENT)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    with open(os.path.join(out, "icons", "874.png"), "wb") as f:
        f.write(png_bytes(icon()))


if __name__ == "__main__":
    main()
