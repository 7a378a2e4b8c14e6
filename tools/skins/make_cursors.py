#!/usr/bin/env python3
"""Writes the program's own mouse cursors, data/cursors/<n>.png: 32 x 32
pictures in black and white on a clear ground, each with its hot spot in the
PNG text "HotSpot" ("x,y"). Most are the arrow with a small sign beside it
that tells what a press does.

Run from anywhere:  python3 tools/skins/make_cursors.py [output folder]
The output is committed; it is the same on every run (standard library only).
"""

import os
import struct
import sys
import zlib

SIZE = 32
CLEAR, BLACK, WHITE = (0, 0, 0, 0), (0, 0, 0, 255), (255, 255, 255, 255)

ARROW = [
    "B",
    "BB",
    "BWB",
    "BWWB",
    "BWWWB",
    "BWWWWB",
    "BWWWWWB",
    "BWWWWWWB",
    "BWWWWWWWB",
    "BWWWWWWWWB",
    "BWWWWWBBBBB",
    "BWWBWWB",
    "BWB BWWB",
    "BB  BWWB",
    "B    BWWB",
    "     BWWB",
    "      BB",
]

HAND = [
    "    BB",
    "   BWWB",
    "   BWWB",
    "   BWWB",
    "   BWWBBB",
    "   BWWBWWBBB",
    "BB BWWBWWBWWBB",
    "BWBBWWBWWBWWBWB",
    "BWWBWWWWWWWWBWB",
    " BWWWWWWWWWWWWB",
    "  BWWWWWWWWWWWB",
    "  BWWWWWWWWWWB",
    "   BWWWWWWWWWB",
    "   BWWWWWWWWB",
    "    BWWWWWWWB",
    "    BBBBBBBBB",
]


def png_bytes(rows, hot):
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    text = b"HotSpot\0" + ("%d,%d" % hot).encode()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"tEXt", text) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Picture:
    def __init__(self):
        self.rows = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.rows[y][x] = colour

    def art(self, lines, left=0, top=0):
        for y, line in enumerate(lines):
            for x, c in enumerate(line):
                if c in "BW":
                    self.put(left + x, top + y, BLACK if c == "B" else WHITE)

    def box(self, left, top, right, bottom, fill):
        """A white-edged black frame (or a filled box) that shows on any ground."""
        for y in range(top - 1, bottom + 1):
            for x in range(left - 1, right + 1):
                self.put(x, y, WHITE)
        for y in range(top, bottom):
            for x in range(left, right):
                edge = x in (left, right - 1) or y in (top, bottom - 1)
                self.put(x, y, BLACK if edge or fill else WHITE)

    def strokes(self, points):
        """Black pixels with a white halo."""
        for x, y in points:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE and self.rows[y + dy][x + dx] == CLEAR:
                        self.put(x + dx, y + dy, WHITE)
        for x, y in points:
            self.put(x, y, BLACK)


def with_arrow(sign):
    p = Picture()
    p.art(ARROW)
    sign(p)
    return p, (0, 0)


def double_arrow(p, top):
    points = [(x, top) for x in range(14, 27)]
    for i in range(1, 4):
        points += [(14 + i, top - i), (14 + i, top + i), (26 - i, top - i), (26 - i, top + i)]
    p.strokes(points)


def scissors():
    p = Picture()
    blade_a = [(4 + i, 4 + i) for i in range(14)]
    blade_b = [(17 - i, 4 + i) for i in range(14)]
    rings = []
    for cx, cy in ((5, 23), (16, 23)):
        for x in range(cx - 3, cx + 4):
            for y in range(cy - 3, cy + 4):
                if 6 <= (x - cx) ** 2 + (y - cy) ** 2 <= 12:
                    rings.append((x, y))
    p.strokes(blade_a + blade_b + rings + [(5, 18), (5, 19), (16, 18), (16, 19)])
    return p, (10, 10)


def grid_line():
    p = Picture()
    points = [(15, y) for y in range(4, 28)] + [(16, y) for y in range(4, 28)]
    for side in (-1, 1):
        base = 15 if side < 0 else 16
        points += [(base + side * d, 16) for d in range(2, 11)]
        for i in range(1, 4):
            points += [(base + side * (10 - i), 16 - i), (base + side * (10 - i), 16 + i)]
    p.strokes(points)
    return p, (15, 16)


def hand():
    p = Picture()
    p.art(HAND, 6, 2)
    return p, (10, 2)


def crosshair(p, gap):
    arms = [(15, y) for y in range(3, 28) if abs(y - 15) > gap] + [(x, 15) for x in range(3, 28) if abs(x - 15) > gap]
    p.strokes(arms)


def section_cross():
    p = Picture()
    crosshair(p, 0)
    p.strokes([(x, 20) for x in range(20, 29, 2)] + [(20, y) for y in range(22, 29, 2)])
    return p, (15, 15)


def point_pick():
    p = Picture()
    crosshair(p, 4)
    p.strokes([(x, y) for x in range(10, 21) for y in range(10, 21) if 20 <= (x - 15) ** 2 + (y - 15) ** 2 <= 30])
    p.put(15, 15, BLACK)
    return p, (15, 15)


def no_sign(p):
    ring = [(x, y) for x in range(13, 28) for y in range(15, 30) if 20 <= (x - 20) ** 2 + (y - 22) ** 2 <= 36]
    p.strokes(ring + [(16 + i, 18 + i) for i in range(9)])


def can_drop(sign):
    def draw(p):
        sign(p)
        p.strokes([(28, y) for y in range(12, 19)] + [(x, 15) for x in range(25, 32)])
    return lambda: with_arrow(draw)


def wave_sign(p):
    p.strokes([(14 + i, 22 + (3 if (i // 3) % 2 else -3) * (1 if i % 3 else 0)) for i in range(13)])


def picture_sign(p):
    p.box(14, 18, 26, 27, False)
    p.strokes([(16 + i, 25 - i // 2) for i in range(9)])


def transition_sign(p):
    p.box(12, 19, 19, 27, True)
    p.box(21, 19, 28, 27, False)


CURSORS = {
    1032: lambda: with_arrow(no_sign),                                       # a sound effect: no sound here
    1033: lambda: with_arrow(no_sign),                                       # a picture effect: no picture here
    1034: can_drop(picture_sign),                                            # onto this picture
    1035: can_drop(wave_sign),                                               # onto this sound
    1036: lambda: with_arrow(no_sign),                                       # a transition: no place between two
    1037: can_drop(transition_sign),                                         # between these two
    1019: lambda: with_arrow(lambda p: p.box(14, 18, 26, 26, False)),          # object mode
    1022: lambda: with_arrow(lambda p: p.box(14, 18, 26, 26, True)),           # holding an object
    1023: lambda: with_arrow(lambda p: p.strokes([(14 + i, 16 + i) for i in range(10)] +
                                                 [(23 - i, 16 + i) for i in range(10)])),  # delete
    1024: scissors,                                                           # cut at the pointer
    1025: lambda: with_arrow(lambda p: p.strokes([(16, 16 + i) for i in range(11)] +
                                                 [(16 + i, 16 + i // 2) for i in range(11)] +
                                                 [(16 + i, 26 - i // 2) for i in range(11)])),  # preview
    1026: lambda: with_arrow(lambda p: double_arrow(p, 22)),                 # scrub
    1027: lambda: with_arrow(lambda p: (double_arrow(p, 20), p.strokes([(20, 24), (20, 25), (20, 26)]))),
    1030: hand,                                                               # a button
    1028: section_cross,                                                      # a section drawn on the monitor
    906: point_pick,                                                          # a point picked on the monitor
    1031: grid_line,                                                          # a grid line
    3702: lambda: with_arrow(lambda p: p.strokes([(20, 14 + i) for i in range(13)] +
                                                 [(14 + i, 20) for i in range(13)] +
                                                 [(16 + i, 16 + i) for i in range(9)] +
                                                 [(24 - i, 16 + i) for i in range(9)])),  # an effect
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    os.makedirs(os.path.join(out, "cursors"), exist_ok=True)
    for number, make in sorted(CURSORS.items()):
        picture, hot = make()
        with open(os.path.join(out, "cursors", "%d.png" % number), "wb") as f:
            f.write(png_bytes(picture.rows, hot))


if __name__ == "__main__":
    main()
