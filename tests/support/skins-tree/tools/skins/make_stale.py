#!/usr/bin/env python3
"""Writes a text and a picture that differ from the shipped ones, and a file not shipped."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps")

if __name__ == "__main__":
    with open(os.path.join(OUT, "stale.ini"), "w", newline="\n") as f:
        f.write("[dialog]\nname = Stale\ndib55 = check_disabled_checked.bmp\n")
    with open(os.path.join(OUT, "stale.bmp"), "wb") as f:
        f.write(b"BM\0\0\1\2\4\5")
    with open(os.path.join(OUT, "unshipped.ini"), "w", newline="\n") as f:
        f.write("[dialog]\n")
