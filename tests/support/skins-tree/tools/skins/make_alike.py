#!/usr/bin/env python3
"""Writes a text and a picture alike to the shipped ones."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps")

if __name__ == "__main__":
    with open(os.path.join(OUT, "alike.ini"), "w", newline="\n") as f:
        f.write("[dialog]\nname = Alike\n")
    with open(os.path.join(OUT, "alike.bmp"), "wb") as f:
        f.write(b"BM\0\0\1\2\3")
