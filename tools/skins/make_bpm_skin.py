#!/usr/bin/env python3
"""Writes the tempo dialogs' fader pictures into data/Bitmaps: the
horizontal fader background "MBFadeBK_150_18.bmp" (150 x 18, a black slot
sunk into a well of the skin's slate, as the other faders' wells look), its
thumb "MBFader_Thumb.bmp" (10 x 16, a raised cap of the skin's slate with a
light grip line) and the BPM wizard's volume thumb "CleaningThumb.bmp" (10 x 16,
a raised cap with a light line).

Run from anywhere:  python3 tools/skins/make_bpm_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import os
import sys

from make_skins import Picture, write_file

LIGHT = (255, 255, 255)
DARK = (64, 64, 64)
# The fader's well, as the gater's and the FFT filter's: the skin's slate
# sunk with its shade at the top and left and its light at the bottom and
# right, and a near-black slot.
WELL = (50, 54, 66)
WELL_SHADE = (22, 24, 30)
WELL_LIGHT = (78, 84, 98)
SLOT = (10, 12, 16)
# The thumb, as the upright faders' thumb: lit with the skin's edge, shaded
# down, with a grip line of the skin's text.
CAP_LIGHT = (104, 112, 128)
CAP_DARK = (16, 18, 24)
CAP_UPPER = (78, 84, 98)
CAP_LOWER = (52, 56, 66)
GRIP = (224, 228, 236)


def background():
    p = Picture(150, 18, WELL)
    p.frame(0, 0, 150, 18, WELL_SHADE, WELL_LIGHT)
    p.fill(5, 7, 145, 11, SLOT)
    p.frame(4, 6, 146, 12, WELL_SHADE, WELL_LIGHT)
    return p


def thumb():
    p = Picture(10, 16, CAP_UPPER)
    p.gradient(1, 1, 9, 15, CAP_UPPER, CAP_LOWER)
    p.frame(0, 0, 10, 16, CAP_LIGHT, CAP_DARK)
    p.fill(4, 2, 6, 14, GRIP)
    return p


def volume_thumb():
    p = Picture(10, 16, (160, 168, 184))
    p.frame(0, 0, 10, 16, LIGHT, DARK)
    p.fill(4, 2, 6, 14, LIGHT)
    return p


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "Bitmaps")
    write_file(folder, "MBFadeBK_150_18.bmp", background().bmp_bytes())
    write_file(folder, "MBFader_Thumb.bmp", thumb().bmp_bytes())
    write_file(folder, "CleaningThumb.bmp", volume_thumb().bmp_bytes())


if __name__ == "__main__":
    main()
