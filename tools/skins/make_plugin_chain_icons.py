#!/usr/bin/env python3
"""Writes the plug-in chain dialog's icons: data/icons/101.png, the icon of
the program's dialogs (the program's own picture, which the spectral effect
dialogs show as well), and the rows' pictures, 16 x 16: 4.png for a
plug-in that sounds (a lit lamp) and 9.png for a muted one (a dark lamp,
struck through). Transparent grounds. And the pictures of the bitmap buttons
"AMCOPY" and "AMPASTE", 48 x 22, each in its four states: up (U), down (D),
focused (F) and disabled (X): the skin's dark button face with its bevel
and two pages (copy) or a clipboard with a page (paste) in its text colour.

Run from anywhere:  python3 tools/skins/make_plugin_chain_icons.py [output folder]
The output is committed; it is the same on every run (standard library only).
"""

import os
import sys

from make_icon import icon, png_bytes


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


BUTTON_W, BUTTON_H = 48, 22


# The skin's push button: its face on the dialog's ground, a two-step bevel
# (outer and inner light at the top and left, inner and outer shade at the
# bottom and right) and its text colour for the ink.
FACE = (40, 44, 54)
OUTER_LIGHT, INNER_LIGHT = (78, 84, 98), (104, 112, 128)
INNER_SHADE, OUTER_SHADE = (22, 24, 30), (10, 12, 16)
INK, DIM_INK = (224, 228, 236), (104, 112, 128)
PAPER, DIM_PAPER = (28, 32, 42), (40, 44, 54)


def chain_button(glyph, state):
    """state: U, D, F or X."""
    rows = [[FACE + (255,)] * BUTTON_W for _ in range(BUTTON_H)]

    def put(x, y, colour):
        if 0 <= x < BUTTON_W and 0 <= y < BUTTON_H:
            rows[y][x] = colour + (255,)

    def rect(left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                put(x, y, colour)

    down = state == "D"
    # Pressed, the bevel turns over: the shades at the top and left.
    outer = (OUTER_SHADE, OUTER_LIGHT) if down else (OUTER_LIGHT, OUTER_SHADE)
    inner = (INNER_SHADE, INNER_LIGHT) if down else (INNER_LIGHT, INNER_SHADE)
    for inset, (lit, shade) in ((0, outer), (1, inner)):
        for x in range(inset, BUTTON_W - inset):
            put(x, inset, lit)
            put(x, BUTTON_H - 1 - inset, shade)
        for y in range(inset, BUTTON_H - inset):
            put(inset, y, lit)
            put(BUTTON_W - 1 - inset, y, shade)
    ink = DIM_INK if state == "X" else INK
    paper = DIM_PAPER if state == "X" else PAPER
    o = 1 if down else 0

    def page(left, top):
        rect(left, top, left + 10, top + 12, ink)
        rect(left + 1, top + 1, left + 9, top + 11, paper)
        for line in (4, 6, 8):
            rect(left + 3, top + line, left + 7, top + line + 1, ink)

    if glyph == "copy":
        page(15 + o, 3 + o)
        page(21 + o, 7 + o)
    else:
        board = (200, 150, 84) if state != "X" else (96, 92, 90)
        rect(14 + o, 4 + o, 28 + o, 19 + o, ink)
        rect(15 + o, 5 + o, 27 + o, 18 + o, board)
        rect(18 + o, 2 + o, 24 + o, 6 + o, ink)
        page(23 + o, 7 + o)
    if state == "F":
        for x in range(4, BUTTON_W - 4, 2):
            put(x, 3, INK)
            put(x, BUTTON_H - 4, INK)
        for y in range(4, BUTTON_H - 4, 2):
            put(3, y, INK)
            put(BUTTON_W - 4, y, INK)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for name, rows in (("101", icon()), ("4", lamp(True)), ("9", lamp(False))):
        with open(os.path.join(out, "icons", name + ".png"), "wb") as f:
            f.write(png_bytes(rows))
    for name, glyph in (("AMCOPY", "copy"), ("AMPASTE", "paste")):
        for state in "UDFX":
            with open(os.path.join(out, "icons", name + state + ".png"), "wb") as f:
                f.write(png_bytes(chain_button(glyph, state)))


if __name__ == "__main__":
    main()
