#!/usr/bin/env python3
"""Writes the two pictures a plug-in transition's thumbnail is made from:
data/Bitmaps/Dummy_A.bmp (the first source, a blue to cyan ramp) and
Dummy_B.bmp (the second, a red to yellow ramp), 24-bit, 80 x 60."""
import struct
import sys
from pathlib import Path

WIDTH, HEIGHT = 80, 60


def picture(colour):
    stride = (WIDTH * 3 + 3) & ~3
    rows = bytearray()
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            row += bytes(colour(x / (WIDTH - 1), y / (HEIGHT - 1)))
        row += bytes(stride - len(row))
        rows += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + bytes(rows)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "data" / "Bitmaps"
    # Bytes are blue, green, red.
    (folder / "Dummy_A.bmp").write_bytes(picture(lambda u, v: (200, int(40 + 180 * u), 20)))
    (folder / "Dummy_B.bmp").write_bytes(picture(lambda u, v: (20, int(40 + 180 * v), 220)))


if __name__ == "__main__":
    main()
