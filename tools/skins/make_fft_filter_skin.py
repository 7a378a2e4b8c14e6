#!/usr/bin/env python3
"""Writes the FFT filter and vocoder dialog's button and fader pictures into
data/Bitmaps: the button faces "MBBtn_75_18_u.bmp" (75 x 18, raised, a dark
slate shading down to near black, for light captions) and "MBBtn_75_18_d.bmp"
(the same face pressed in), and the vertical fader background "MBFadeBK_18_150.bmp"
(18 x 150, a black slot sunk into a well of the skin's slate with a tick in
the skin's lit edge every 14 pixels, as the gater's wells look) that the thumb
"MBFader_ThumbV.bmp" of tools/skins/make_gater_skin.py runs on.

Run from anywhere:  python3 tools/skins/make_fft_filter_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import os
import sys

import fader_pictures
from make_skins import Picture, write_file

FACE = (192, 192, 192)
# The fader's ticks, in the skin's lit edge.
TICK = fader_pictures.CAP_LIGHT
UPPER = (92, 95, 104)
LOWER = (44, 46, 52)
EDGE = (136, 139, 148)
BLACK = (16, 16, 20)


def button(pressed):
    p = Picture(75, 18, FACE)
    if pressed:
        p.gradient(1, 1, 74, 17, LOWER, UPPER)
        p.frame(0, 0, 75, 18, BLACK, EDGE)
        p.frame(1, 1, 74, 17, LOWER, UPPER)
    else:
        p.gradient(1, 1, 74, 17, UPPER, LOWER)
        p.frame(0, 0, 75, 18, EDGE, BLACK)
        p.frame(1, 1, 74, 17, UPPER, LOWER)
    return p


def fader_background():
    p = fader_pictures.well(18, 150, (7, 5, 11, 145))
    for y in range(12, 145, 14):
        p.fill(2, y, 5, y + 1, TICK)
        p.fill(13, y, 16, y + 1, TICK)
    return p


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "Bitmaps")
    write_file(folder, "MBBtn_75_18_u.bmp", button(False).bmp_bytes())
    write_file(folder, "MBBtn_75_18_d.bmp", button(True).bmp_bytes())
    write_file(folder, "MBFadeBK_18_150.bmp", fader_background().bmp_bytes())


if __name__ == "__main__":
    main()
