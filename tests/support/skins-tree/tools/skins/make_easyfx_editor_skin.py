#!/usr/bin/env python3
"""Left out of the check: what it would write differs."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps")

if __name__ == "__main__":
    with open(os.path.join(OUT, "alike.ini"), "w", newline="\n") as f:
        f.write("[dialog]\nname = Slow\n")
