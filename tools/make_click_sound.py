#!/usr/bin/env python3
"""Writes data/Default/click.wav, the shutter click that a snapshot of the
capture dialog and of the video recorder makes: 40 ms of 44.1 kHz 16-bit
mono, a short noise burst and a lower knock, both dying away fast.

Run from anywhere:  python3 tools/make_click_sound.py [output folder]
The output is committed; the same bytes come out on every run.
"""

import math
import os
import random
import struct
import sys

RATE = 44100
FRAMES = RATE * 40 // 1000


def samples():
    noise = random.Random(1)
    for i in range(FRAMES):
        t = i / RATE
        burst = noise.uniform(-1.0, 1.0) * math.exp(-t / 0.002)
        knock = math.sin(2 * math.pi * 1800 * t) * math.exp(-t / 0.008)
        yield max(-32767, min(32767, int(round((0.55 * burst + 0.35 * knock) * 32767))))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "Default")
    os.makedirs(out, exist_ok=True)
    data = b"".join(struct.pack("<h", s) for s in samples())
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(os.path.join(out, "click.wav"), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


if __name__ == "__main__":
    main()
