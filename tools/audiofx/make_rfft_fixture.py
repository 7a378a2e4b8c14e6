#!/usr/bin/python3
"""Writes tests/fixtures/audiofx/rfft.bin: reference spectra of numpy.fft.rfft
for the real FFT tests.

Input of size n: x[t] = ((s >> 8) % 65535) - 32767 with s advanced before each
sample by s = (s * 1103515245 + 12345) mod 2^31 from s = n (integers, exactly
representable as floats). For n = 256 and 2048 every bin 0..n/2 is kept, for
131072 every 64th bin (0, 64, ..., 65536). The file holds, in that order of
sizes, each kept bin as two little-endian float64 values (re, im).
"""
import os
import struct

import numpy

CASES = [(256, 1), (2048, 1), (131072, 64)]


def samples(n):
    s = n
    out = numpy.empty(n, dtype=numpy.float64)
    for t in range(n):
        s = (s * 1103515245 + 12345) % (1 << 31)
        out[t] = ((s >> 8) % 65535) - 32767
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = os.path.join(root, "tests", "fixtures", "audiofx", "rfft.bin")
    with open(path, "wb") as f:
        for n, step in CASES:
            spectrum = numpy.fft.rfft(samples(n))
            for k in range(0, n // 2 + 1, step):
                f.write(struct.pack("<dd", spectrum[k].real, spectrum[k].imag))
    print(path)


if __name__ == "__main__":
    main()
