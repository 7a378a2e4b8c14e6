#!/usr/bin/env python3
"""Writes the gater dialog's fader pictures into data/Bitmaps: the fader
background "MBFadeBK_18_73.bmp" (18 x 73, a black slot sunk into a well of
the skin's slate, as the skin's seek bars look) and the thumb
"MBFader_ThumbV.bmp" (16 x 10, a raised cap of the skin's slate, shaded down
as the skin's sliders are, with a light grip line), which the FFT filter and
vocoder faders share.

Run from anywhere:  python3 tools/skins/make_gater_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import os
import sys

from make_skins import Picture, write_file

# The thumb: lit with the skin's edge at the top and left, its darkest shade
# at the bottom and right, a face shaded down and a grip line of the skin's text.
CAP_LIGHT = (104, 112, 128)
CAP_DARK = (16, 18, 24)
CAP_UPPER = (78, 84, 98)
CAP_LOWER = (52, 56, 66)
GRIP = (224, 228, 236)
# The well: the skin's slate a step lighter than the dialog's ground, sunk
# with the skin's shade at the top and left and its light at the bottom and
# right, and a near-black slot.
WELL = (50, 54, 66)
WELL_SHADE = (22, 24, 30)
WELL_LIGHT = (78, 84, 98)
SLOT = (10, 12, 16)


def background():
    p = Picture(18, 73, WELL)
    p.frame(0, 0, 18, 73, WELL_SHADE, WELL_LIGHT)
    p.fill(7, 5, 11, 68, SLOT)
    p.frame(6, 4, 12, 69, WELL_SHADE, WELL_LIGHT)
    return p


def thumb():
    p = Picture(16, 10, CAP_UPPER)
    p.gradient(1, 1, 15, 9, CAP_UPPER, CAP_LOWER)
    p.frame(0, 0, 16, 10, CAP_LIGHT, CAP_DARK)
    p.fill(2, 4, 14, 6, GRIP)
    return p


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "Bitmaps")
    write_file(folder, "MBFadeBK_18_73.bmp", background().bmp_bytes())
    write_file(folder, "MBFader_ThumbV.bmp", thumb().bmp_bytes())


if __name__ == "__main__":
    main()
