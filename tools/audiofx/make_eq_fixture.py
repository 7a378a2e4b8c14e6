#!/usr/bin/python3
"""Writes the equaliser tests' references made with scipy:

tests/fixtures/audiofx/butter2.txt: scipy's second-order Butterworth low- and
high-pass sections, the reference of the equaliser's functions 4 and 5. One
line a case: "lp" or "hp", the corner frequency in Hz, the sample rate, then
b0 b1 b2 a1 a2 of scipy.signal.butter(2, f / (fs / 2)) (a0 = 1).

tests/fixtures/audiofx/eqresponse.txt: the magnitude response of the peak and
shelf bands, their coefficients computed here from the band's gain,
frequency and quality by the stated formulas (the peaks calibrated on the
256-point spectrum of their impulse response), evaluated by scipy.signal.freqz
of the stated recurrence. One line a case: the function, gain dB, frequency,
quality, sample rate, then pairs of a frequency in Hz and |H| there.
"""
import math
import os

import numpy
from scipy import signal

TWO_PI = 6.28318
PROBES = [50.0, 200.0, 1000.0, 3000.0, 8000.0, 15000.0]
BANDS = [(0, 6.0, 1000.0, 1.0, 44100), (0, -9.0, 300.0, 2.0, 48000), (3, 8.0, 2000.0, 1.5, 44100),
         (3, -6.0, 6000.0, 1.0, 44100), (1, 6.0, 200.0, 1.0, 44100), (1, -6.0, 500.0, 1.0, 48000),
         (2, 5.0, 4000.0, 1.0, 44100), (2, -8.0, 3000.0, 1.0, 44100)]


def band_filter(function, gain, f, q, fs):
    """(b, a) of the band as the mixer runs it, the input gain factor included."""
    G = 10.0 ** (gain * 0.05)
    g = 1.0 / (G + 1.0)
    bw = f / q if gain > 0 else 2.0 * f / q
    if function in (0, 3):
        if function == 0:
            r = math.exp(-TWO_PI * bw / fs)
        else:
            f = min(f, 0.45 * fs)
            if gain > 0:
                t = math.tan(0.5 * TWO_PI * bw / fs)
                r = (1 - t) / (1 + t)
            else:
                t = math.tan(0.25 * TWO_PI * bw / fs)
                r = (G - t) / (G + t)
        c = -math.cos(TWO_PI * f / fs)
        k1 = c * (1 + r)
        # all-pass A = (r + k1 z^-1 + z^-2) / (1 + k1 z^-1 + r z^-2); y = g (x + A x) + (1 - g)(x - A x)
        den = numpy.array([1.0, k1, r])
        num_a = numpy.array([r, k1, 1.0])
        b = g * (den + num_a) + (1 - g) * (den - num_a)
        impulse = numpy.zeros(256)
        impulse[0] = 10000.0
        h = signal.lfilter(b, den, impulse)
        mags = numpy.abs(numpy.fft.rfft(h)) / 256
        ref = mags[127] if fs / 8 > f else mags[0]
        gain_in = 10000.0 / ref / 256
        return b * gain_in, den
    f = min(f, 0.45 * fs)
    t = math.tan(0.5 * TWO_PI * f / fs)
    H0 = G - 1
    if function == 1:
        a = (t - 1) / (t + 1) if gain > 0 else (t - G) / (G + t)
        k = (a + 1) * H0 / 2
        b = numpy.array([k + 1, a + k])
    else:
        a = (t - 1) / (t + 1) if gain > 0 else (G * t - 1) / (G * t + 1)
        b = numpy.array([H0 * (1 - a) / 2 + 1, a + (a - 1) * H0 / 2])
    return b * (10000.0 / 40 / 256), numpy.array([1.0, a])

CASES = [(100.0, 44100), (200.0, 44100), (1000.0, 48000), (3000.0, 44100), (12000.0, 48000)]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = os.path.join(root, "tests", "fixtures", "audiofx", "butter2.txt")
    with open(os.path.join(os.path.dirname(path), "eqresponse.txt"), "w") as out:
        for function, gain, f, q, fs in BANDS:
            b, a = band_filter(function, gain, f, q, fs)
            _, h = signal.freqz(b, a, worN=numpy.array(PROBES), fs=fs)
            pairs = " ".join("%g %.9e" % (p, abs(v)) for p, v in zip(PROBES, h))
            out.write("%d %g %g %g %d %s\n" % (function, gain, f, q, fs, pairs))
    with open(path, "w") as out:
        for kind in ("lp", "hp"):
            for f, fs in CASES:
                b, a = signal.butter(2, f / (fs / 2.0), btype="low" if kind == "lp" else "high")
                values = [b[0], b[1], b[2], a[1], a[2]]
                out.write("%s %g %d %s\n" % (kind, f, fs, " ".join("%.12e" % v for v in values)))


if __name__ == "__main__":
    main()
