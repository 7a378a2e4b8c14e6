#!/usr/bin/env python3
"""Writes the program folder's transitions, Plugins/ below the given folder:
the alpha-video wipes (grey-level masks, black shows the first object and
white the second) in Plugins/Wipes/ made by ffmpeg, the 3D transition
description files in Plugins/3D/ with their preview pictures, and the
"translation.ini" files that give folders and files their display names
(written in the system's code page, CP1252).

Run:  python3 tools/transitions/make_transitions.py OUTPUT_FOLDER [FFMPEG]
Needs ffmpeg (scripts/packages.txt); the same files on every run.
"""

import os
import subprocess
import sys

SIZE = "320x240"
RATE = 25
SECONDS = 2

# (file title, display name, grey level at pixel X, Y and time T in seconds)
WIPES = [
    ("wipe-left", "Wipe from the left", "if(lt(X,W*T/%d),255,0)" % SECONDS),
    ("wipe-down", "Wipe from the top", "if(lt(Y,H*T/%d),255,0)" % SECONDS),
    ("circle", "Circle- opening", "if(lt(hypot(X-W/2,Y-H/2),hypot(W/2,H/2)*T/%d),255,0)" % SECONDS),
    ("soft-diagonal", "Soft diagonal", "clip((X+Y-(W+H)*(T/%d)*1.2+ (W+H)*0.1)*-4+128,0,255)" % SECONDS),
]

# (file name, display name, default length ms, static length ms, preview colour)
THREE_D = [
    ("tiles.t3d", "Flipping tiles", 2000, 1000, "0x3060c0"),
    ("cube.m3d", "Turning cube", 3000, 1500, "0xc08030"),
]


def write_text(path, text, encoding="ascii"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode(encoding))


def run(ffmpeg, args):
    subprocess.run([ffmpeg, "-hide_banner", "-loglevel", "error", "-y"] + args, check=True)


def make_wipe(ffmpeg, path, expression):
    run(ffmpeg, ["-f", "lavfi", "-i", "color=c=black:s=%s:r=%d:d=%d" % (SIZE, RATE, SECONDS),
                 "-vf", "format=gray,geq=lum='%s'" % expression, "-c:v", "mjpeg", "-q:v", "3",
                 "-pix_fmt", "yuvj420p", "-fflags", "+bitexact", "-flags:v", "+bitexact", path])


def make_preview(ffmpeg, path, colour):
    run(ffmpeg, ["-f", "lavfi", "-i", "color=c=%s:s=160x120:d=1" % colour, "-frames:v", "1",
                 "-fflags", "+bitexact", "-flags:v", "+bitexact", path])


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    out = os.path.join(sys.argv[1], "Plugins")
    ffmpeg = sys.argv[2] if len(sys.argv) > 2 else "ffmpeg"
    wipes = os.path.join(out, "Wipes")
    os.makedirs(wipes, exist_ok=True)
    names = []
    for title, name, expression in WIPES:
        make_wipe(ffmpeg, os.path.join(wipes, title + ".avi"), expression)
        names.append((title, name))
    write_text(os.path.join(wipes, "translation.ini"),
               "".join("[%s]\nname=%s\n" % (t, n) for t, n in names), "cp1252")
    three_d = os.path.join(out, "3D")
    os.makedirs(three_d, exist_ok=True)
    entries = []
    for file_name, name, default_ms, static_ms, colour in THREE_D:
        title = os.path.splitext(file_name)[0]
        preview = title + ".png"
        make_preview(ffmpeg, os.path.join(three_d, preview), colour)
        write_text(os.path.join(three_d, file_name),
                   "; %s\nDefaultLength = %d\nStaticLength = %d\nPreviewFile = %s\n"
                   % (name, default_ms, static_ms, preview))
        entries.append((title, name))
    write_text(os.path.join(three_d, "translation.ini"),
               "".join("[%s]\nname=%s\n" % (t, n) for t, n in entries), "cp1252")
    # The folders' own names, in the transitions folder.
    write_text(os.path.join(out, "translation.ini"),
               "[Wipes]\nname=Alpha wipes\n[3D]\nname=3D transitions\n", "cp1252")
    return 0


if __name__ == "__main__":
    sys.exit(main())
