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

import fader_pictures
from make_skins import write_file


def background():
    return fader_pictures.well(18, 73, (6, 4, 12, 69))


def thumb():
    return fader_pictures.thumb(16, 10)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "Bitmaps")
    write_file(folder, "MBFadeBK_18_73.bmp", background().bmp_bytes())
    write_file(folder, "MBFader_ThumbV.bmp", thumb().bmp_bytes())


if __name__ == "__main__":
    main()
