#!/usr/bin/env python3
"""Writes data/Bitmaps/Palette.bmp, the colour ramps of the palette effect.

Run from anywhere:  python3 tools/bitmaps/make_palette.py [output file]
The output is committed; run the script again after changing it.  It uses the
Python standard library only and writes the same bytes on every run.

The picture is 768 x 260 pixels, 24 bits, uncompressed, bottom-up.  Memory
row r (r = 0 the bottom row) is ramp r; pixel c of a row is the colour for
the brightness sum 767 - c of a frame pixel (blue + green + red, 0 to 765).
Ramps 0 to 159 are the ones the effect's parameter reaches: a hue wheel of
160 steps, dark to light through the full colour.  Ramps 160 to 259 are grey.
"""

import colorsys
import os
import struct
import sys

WIDTH, HEIGHT = 768, 260
USED_RAMPS = 160


def ramp_colour(ramp, brightness):
    """(blue, green, red) for a brightness sum 0..765 (clamped) on a ramp."""
    level = min(max(brightness, 0), 765) / 765.0
    if ramp >= USED_RAMPS:
        v = round(level * 255)
        return v, v, v
    hue = ramp / USED_RAMPS
    # Dark end black, the middle the pure hue, the light end white.
    if level < 0.5:
        r, g, b = colorsys.hsv_to_rgb(hue, 1.0, level * 2)
    else:
        r, g, b = colorsys.hsv_to_rgb(hue, 2 - level * 2, 1.0)
    return round(b * 255), round(g * 255), round(r * 255)


def palette_bytes():
    rows = bytearray()
    for ramp in range(HEIGHT):  # bottom row first
        for c in range(WIDTH):
            rows += bytes(ramp_colour(ramp, 767 - c))
    pixels = bytes(rows)
    assert len(pixels) == WIDTH * 3 * HEIGHT == 599040
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'data', 'Bitmaps', 'Palette.bmp')
    with open(out, 'wb') as f:
        f.write(palette_bytes())


if __name__ == '__main__':
    main()
