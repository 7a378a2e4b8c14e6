#!/usr/bin/env python3
"""Writes the title preset archives (".tpt") the title tests read, byte by
byte: little-endian words and doubles, the name in the class library's
string form (a length byte below 255), the text length and the text.

  version, motion, x, y, background
  [version 10 or more: shadow on, colour, x, y; outline on, colour, solid,
   width; 3D on, colour, x, y; high quality]
  name, text length, text

Run:  python3 tools/titles/make_title_presets.py [OUTPUT_FOLDER]
(default tests/fixtures/titles); the same files on every run.
"""

import os
import struct
import sys


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def name(text):
    data = text.encode("cp1252")
    assert len(data) < 255
    return bytes([len(data)]) + data


def head(version, motion, x, y, background):
    return u32(version) + u32(motion) + struct.pack("<d", x) + struct.pack("<d", y) + u32(background)


def effects(shadow=(0x100, 0x404040, 3, 4), outline=(0x200, 0x0000FF, 1, 7), depth=(0x400, 0x00FF00, 1, 2), hq=0x800):
    return b"".join(u32(v) for v in shadow + outline + depth + (hq,))


def text_block(text):
    data = text.encode("cp1252")
    return u32(len(data)) + data


FILES = {
    # The old effect versions take fixed offsets and widths.
    "v10.tpt": head(10, 0x10, 0.25, 0.75, 0) + effects() + name("Ten") + text_block(""),
    "v11.tpt": head(11, 0x18, 0.5, 0.5, 0x123456) + effects() + name("Eleven") + text_block(""),
    # The current version keeps them, and its black background.
    "v21.tpt": head(21, 0x20, 0.4, 0.6, 0) + effects() + name("Twenty-one") + text_block("{\\rtf1 Hello}"),
    # A version ending in 0 has a white background whatever it stores.
    "v20.tpt": head(20, 0, 0.5, 0.5, 0) + effects() + name("Twenty") + text_block(""),
    # An unknown version is read as 0: no effect block, the name follows.
    "v12.tpt": head(12, 0, 0.5, 0.5, 0) + name("Twelve") + text_block(""),
    # Version 1 files end after the name.
    "v1.tpt": head(1, 0, 0.5, 0.5, 0xFFFFFF) + name("One"),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "tests",
                                                              "fixtures", "titles")
    os.makedirs(out, exist_ok=True)
    for file_name, data in FILES.items():
        with open(os.path.join(out, file_name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
