#!/usr/bin/env python3
"""Writes the control templates the other generators read; the shipped copy is older."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps")

if __name__ == "__main__":
    with open(os.path.join(OUT, "first.ini"), "w", newline="\n") as f:
        f.write("[JXGUIButton]\nflags = new\n")
