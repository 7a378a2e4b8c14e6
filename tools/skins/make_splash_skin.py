#!/usr/bin/env python3
"""The splash picture and the about box's skin.

Writes data/Bitmaps/SplashScreen.bmp (8 bits per pixel, so the start-up step
text stands on white, in the band at the foot of the picture) and
data/Bitmaps/jxgui.4.0/CAboutBundle.ini.  Standard library only; the same bytes
on every run.
"""

import os
import struct
import sys

from glyphs5x7 import GLYPHS

WIDTH, HEIGHT = 400, 220
BAND = 26  # the white band at the foot, where the step text is drawn

# The palette: a ramp from the dialogs' dark ground to the accent, white,
# and the lettering colours.
DARK = (28, 32, 42)
LIGHT = (64, 72, 92)
ACCENT = (232, 150, 40)
TEXT = (224, 228, 236)
WHITE = (255, 255, 255)
RAMP = 48


def palette():
    colours = []
    for i in range(RAMP):
        t = i / (RAMP - 1)
        colours.append(tuple(int(round(a + (b - a) * t)) for a, b in zip(DARK, LIGHT)))
    colours += [ACCENT, TEXT, WHITE, (150, 96, 26), (44, 50, 64)]
    return colours


INDEX_ACCENT, INDEX_TEXT, INDEX_WHITE, INDEX_SHADOW, INDEX_HOLE = range(RAMP, RAMP + 5)


def lettering(rows, text, left, top, scale, index, shadow=None):
    x = left
    for ch in text:
        glyph = GLYPHS.get(ch, GLYPHS[' '])
        for gy, line in enumerate(glyph.split('|')):
            for gx, cell in enumerate(line):
                if cell != '#':
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        px, py = x + gx * scale + dx, top + gy * scale + dy
                        if shadow is not None and 0 <= py + 2 < HEIGHT and 0 <= px + 2 < WIDTH:
                            if rows[py + 2][px + 2] < RAMP:
                                rows[py + 2][px + 2] = shadow
                        if 0 <= py < HEIGHT and 0 <= px < WIDTH:
                            rows[py][px] = index
        x += 6 * scale
    return x


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def splash():
    rows = [[0] * WIDTH for _ in range(HEIGHT)]
    body = HEIGHT - BAND
    for y in range(body):
        # Diagonal light from the upper left.
        for x in range(WIDTH):
            t = 1.0 - min(1.0, (x * 0.6 + y * 1.4) / (WIDTH * 0.6 + body * 1.4))
            rows[y][x] = int(round(t * (RAMP - 1)))
    # A film strip along the top and above the band.
    for top in (10, body - 30):
        for y in range(top, top + 20):
            for x in range(WIDTH):
                rows[y][x] = 2
        for hole in range(8, WIDTH, 22):
            for y in (top + 3, top + 13):
                for dy in range(4):
                    for dx in range(10):
                        rows[y + dy][hole + dx] = INDEX_HOLE
    name = "KORVA"
    scale = 4
    lettering(rows, name, (WIDTH - text_width(name, scale)) // 2, 52, scale, INDEX_TEXT, INDEX_SHADOW)
    title = "REELCRAFT"
    scale = 6
    lettering(rows, title, (WIDTH - text_width(title, scale)) // 2, 92, scale, INDEX_ACCENT, INDEX_SHADOW)
    # A thin accent line over the band, then the band itself.
    for x in range(WIDTH):
        rows[body - 1][x] = INDEX_ACCENT
    for y in range(body, HEIGHT):
        for x in range(WIDTH):
            rows[y][x] = INDEX_WHITE
    return rows


def bmp8(rows, colours):
    height, width = len(rows), len(rows[0])
    stride = (width + 3) & ~3
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    table += b"\0" * (256 * 4 - len(table))
    pixels = bytearray()
    for row in reversed(rows):
        pixels += bytes(row) + b"\0" * (stride - width)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    return header + info + table + bytes(pixels)


ABOUT_DIALOG = """\
; Skin of the about box.  Written by tools/skins/make_splash_skin.py.

[dialog]
name = CAboutBundle
text = About
template = JXGUIRequesterDialog
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[IDC_TITLE_CAPTION]
type = CJX_Static
create = subclass
template = JXGUIRequesterText

[IDC_ABOUT_PRODUCT]
type = CJX_Static
create = subclass
template = JXGUIRequesterText

[IDC_ABOUT_VERSION]
type = CJX_Static
create = subclass
template = JXGUIRequesterText

[IDC_ABOUT_COPYRIGHT]
type = CJX_Static
create = subclass
template = JXGUIRequesterText

[IDOK]
type = CJX_UniButton
create = subclass
template = JXGUIButton
"""


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"newline": "\n", "encoding": "utf-8"})) as out:
        out.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    bitmaps = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Bitmaps"))
    write(os.path.join(bitmaps, "SplashScreen.bmp"), bmp8(splash(), palette()))
    write(os.path.join(bitmaps, "jxgui.4.0", "CAboutBundle.ini"), ABOUT_DIALOG)


if __name__ == "__main__":
    main()
