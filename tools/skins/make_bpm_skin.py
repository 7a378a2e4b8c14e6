#!/usr/bin/env python3
"""Writes the tempo dialogs' fader pictures into data/Bitmaps: the
horizontal fader background "MBFadeBK_150_18.bmp" (150 x 18, a black slot
sunk into a well of the skin's slate, as the other faders' wells look), its
thumb "MBFader_Thumb.bmp" (10 x 16, a raised cap of the skin's slate with a
light grip line) and the BPM wizard's volume thumb "CleaningThumb.bmp", the
same cap, so that its volume fader looks as the tempo fader does.

Run from anywhere:  python3 tools/skins/make_bpm_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import os
import sys

import fader_pictures
from make_skins import write_file


def background():
    return fader_pictures.well(150, 18, (4, 6, 146, 12))


def thumb():
    return fader_pictures.thumb(10, 16)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "Bitmaps")
    write_file(folder, "MBFadeBK_150_18.bmp", background().bmp_bytes())
    write_file(folder, "MBFader_Thumb.bmp", thumb().bmp_bytes())
    write_file(folder, "CleaningThumb.bmp", thumb().bmp_bytes())


if __name__ == "__main__":
    main()
