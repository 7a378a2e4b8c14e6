#!/usr/bin/env python3
"""Writes the two template DV files of the program folder's "Default" folder:
data/Default/default.avi (PAL, 720 x 576 at 25 frames a second) and
data/Default/defNTSC.avi (NTSC, 720 x 480 at 29.97).  Each is a DV AVI with
one black DV frame (libavcodec's dvvideo) and its share of 48 kHz 16-bit
stereo silence.  The DV transmitter sends that frame to the device whenever
nothing else is to be sent.

Run from anywhere:  python3 tools/make_dv_templates.py [output folder]
The output is committed; it needs the ffmpeg program and writes the same
bytes on every run with the same ffmpeg.
"""

import os
import subprocess
import sys

TEMPLATES = [
    # name, picture size, frame rate, one frame time, pixel format, sound sample frames
    ("default.avi", "720x576", "25", "0.04", "yuv420p", 1920),
    ("defNTSC.avi", "720x480", "30000/1001", "0.0333", "yuv411p", 1602),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "Default")
    os.makedirs(out, exist_ok=True)
    for name, size, rate, duration, pixels, samples in TEMPLATES:
        subprocess.run(
            ["ffmpeg", "-v", "error", "-y",
             "-f", "lavfi", "-i", "color=c=black:size=%s:rate=%s:duration=%s" % (size, rate, duration),
             "-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo,atrim=end_sample=%d" % samples,
             "-c:v", "dvvideo", "-pix_fmt", pixels,
             "-c:a", "pcm_s16le", "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
             "-f", "avi", os.path.join(out, name)],
            check=True)


if __name__ == "__main__":
    main()
