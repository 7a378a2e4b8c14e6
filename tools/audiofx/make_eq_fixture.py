#!/usr/bin/python3
"""Writes tests/fixtures/audiofx/butter2.txt: scipy's second-order Butterworth
low- and high-pass sections, the reference of the equaliser's functions 4
and 5.

One line a case: "lp" or "hp", the corner frequency in Hz, the sample rate,
then b0 b1 b2 a1 a2 of scipy.signal.butter(2, f / (fs / 2)) (a0 = 1).
"""
import os

from scipy import signal

CASES = [(100.0, 44100), (200.0, 44100), (1000.0, 48000), (3000.0, 44100), (12000.0, 48000)]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = os.path.join(root, "tests", "fixtures", "audiofx", "butter2.txt")
    with open(path, "w") as out:
        for kind in ("lp", "hp"):
            for f, fs in CASES:
                b, a = signal.butter(2, f / (fs / 2.0), btype="low" if kind == "lp" else "high")
                values = [b[0], b[1], b[2], a[1], a[2]]
                out.write("%s %g %d %s\n" % (kind, f, fs, " ".join("%.12e" % v for v in values)))


if __name__ == "__main__":
    main()
