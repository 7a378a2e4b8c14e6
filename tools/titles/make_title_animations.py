#!/usr/bin/env python3
"""Writes the title editor's movement animations: strips of 20 x 20 frames
side by side (PNG, RGBA), an arrow that runs across the middle of its
frame in the direction of the movement it stands for, whole in every
frame, on a clear background.

  832 up (bottom to top), 835 down, 833 right to left, 834 left to right

Run:  python3 tools/titles/make_title_animations.py [OUTPUT_FOLDER]
(default data/animations); the same files on every run.
"""

import os
import struct
import sys
import zlib

SIZE = 20
FRAMES = 10
COLOUR = (255, 255, 255, 255)
SHADOW = (40, 40, 40, 255)

# The arrow pointing up, as rows of a 9 x 9 pattern.
ARROW = [
    "....#....",
    "...###...",
    "..#####..",
    ".#######.",
    "...###...",
    "...###...",
    "...###...",
    "...###...",
    "...###...",
]


def arrow_points(direction):
    points = []
    for y, row in enumerate(ARROW):
        for x, c in enumerate(row):
            if c != "#":
                continue
            # The pattern turned so that it points the way it moves.
            if direction == "up":
                points.append((x, y))
            elif direction == "down":
                points.append((x, 8 - y))
            elif direction == "left":
                points.append((y, x))
            else:
                points.append((8 - y, x))
    return points


def frame(direction, i):
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    # Across the middle of the frame, whole in every frame and clear of its edges.
    step = 2 + i * (SIZE - 14) // (FRAMES - 1)
    placed = []
    for px, py in arrow_points(direction):
        if direction == "up":
            x, y = 5 + px, SIZE - 10 - step + py
        elif direction == "down":
            x, y = 5 + px, step + py
        elif direction == "left":
            x, y = SIZE - 10 - step + px, 5 + py
        else:
            x, y = step + px, 5 + py
        placed.append((x, y))
    # The shadow first, the arrow over it.
    for (dx, dy, colour) in ((1, 1, SHADOW), (0, 0, COLOUR)):
        for x, y in placed:
            if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE:
                pixels[y + dy][x + dx] = colour
    return pixels


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


FILES = {832: "up", 835: "down", 833: "left", 834: "right"}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data",
                                                              "animations")
    os.makedirs(out, exist_ok=True)
    for number, direction in sorted(FILES.items()):
        frames = [frame(direction, i) for i in range(FRAMES)]
        rows = [sum((f[y] for f in frames), []) for y in range(SIZE)]
        with open(os.path.join(out, "{}.png".format(number)), "wb") as f:
            f.write(png(SIZE * FRAMES, SIZE, rows))


if __name__ == "__main__":
    main()
