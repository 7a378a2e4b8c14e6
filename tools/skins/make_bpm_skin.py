#!/usr/bin/env python3
"""Writes the tempo dialogs' fader pictures into data/Bitmaps: the
horizontal fader background "MBFadeBK_150_18.bmp" (150 x 18, a dark slot in
a grey frame), its thumb "MBFader_Thumb.bmp" (10 x 16, a raised grey cap
with a line) and the BPM wizard's volume thumb "CleaningThumb.bmp" (10 x 16,
a raised cap with a light line).

Run from anywhere:  python3 tools/skins/make_bpm_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import os
import sys

from make_skins import Picture, write_file

FACE = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
SLOT = (24, 24, 24)


def background():
    p = Picture(150, 18, FACE)
    p.frame(0, 0, 150, 18, SHADOW, LIGHT)
    p.fill(5, 7, 145, 11, SLOT)
    p.frame(4, 6, 146, 12, SHADOW, LIGHT)
    return p


def thumb():
    p = Picture(10, 16, FACE)
    p.frame(0, 0, 10, 16, LIGHT, DARK)
    p.fill(4, 2, 6, 14, DARK)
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
