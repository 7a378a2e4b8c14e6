#!/usr/bin/env python3
"""Writes the INI preset fixture of the audio effect tests.

The fixture is the section an effect with one parameter (id 3, "Gain",
0.5, tag 0) and one byte buffer (id 7, "curve", the 100 bytes i % 29) writes:
the buffer packed with zlib at its default level (40 bytes here), as lines of
at most 32 bytes in lower-case hex. The program packs with the same library,
so its lines must equal these.

  make_effect_ini_fixture.py [--out tests/fixtures/audiofx/packed-buffer.ini]
"""
import argparse
import os
import zlib


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "tests", "fixtures", "audiofx", "packed-buffer.ini")
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=default)
    args = parser.parse_args()
    data = bytes(i % 29 for i in range(100))
    packed = zlib.compress(data)
    assert len(packed) == 40, len(packed)
    lines = ["[Gain Test]", "P0003=0.500000,0,Gain", "B0007=100, 2, curve"]
    for n, at in enumerate(range(0, len(packed), 32), start=1):
        lines.append("B0007_2_%d=%s" % (n, packed[at:at + 32].hex()))
    with open(args.out, "w", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
