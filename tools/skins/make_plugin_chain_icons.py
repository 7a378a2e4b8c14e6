#!/usr/bin/env python3
"""Writes the plug-in chain dialog's icons: data/icons/101.png, the icon of
the program's dialogs (the program's own picture, which the spectral effect
dialogs show as well), and the rows' pictures, 16 x 16: 4.png for a
plug-in that sounds (a lit lamp) and 9.png for a muted one (a dark lamp,
struck through). Transparent grounds. And the pictures of the bitmap buttons
"AMCOPY" and "AMPASTE", 48 x 22, each in its four states: up (U), down (D),
focused (F) and disabled (X): a grey face with a bevel and two pages
(copy) or a clipboard with a page (paste).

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


def chain_button(glyph, state):
    """state: U, D, F or X."""
    grey, white, dark, black = (192, 192, 192), (255, 255, 255), (128, 128, 128), (0, 0, 0)
    rows = [[grey + (255,)] * BUTTON_W for _ in range(BUTTON_H)]

    def put(x, y, colour):
        if 0 <= x < BUTTON_W and 0 <= y < BUTTON_H:
            rows[y][x] = colour + (255,)

    def rect(left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                put(x, y, colour)

    down = state == "D"
    light, shade = (dark, white) if down else (white, dark)
    for x in range(BUTTON_W):
        put(x, 0, light)
        put(x, BUTTON_H - 1, shade)
    for y in range(BUTTON_H):
        put(0, y, light)
        put(BUTTON_W - 1, y, shade)
    ink = dark if state == "X" else black
    paper = (224, 224, 224) if state == "X" else white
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
        board = (150, 110, 60) if state != "X" else (170, 160, 150)
        rect(14 + o, 4 + o, 28 + o, 19 + o, ink)
        rect(15 + o, 5 + o, 27 + o, 18 + o, board)
        rect(18 + o, 2 + o, 24 + o, 6 + o, ink)
        page(23 + o, 7 + o)
    if state == "F":
        for x in range(3, BUTTON_W - 3, 2):
            put(x, 3, black)
            put(x, BUTTON_H - 4, black)
        for y in range(3, BUTTON_H - 3, 2):
            put(3, y, black)
            put(BUTTON_W - 4, y, black)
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
