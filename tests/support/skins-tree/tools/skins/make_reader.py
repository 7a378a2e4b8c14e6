#!/usr/bin/env python3
"""Copies the templates make_skins.py writes: alike only when that one ran first."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps")

if __name__ == "__main__":
    with open(os.path.join(OUT, "first.ini")) as f:
        text = f.read()
    with open(os.path.join(OUT, "second.ini"), "w", newline="\n") as f:
        f.write(text)
