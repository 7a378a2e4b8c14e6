#!/usr/bin/env python3
"""Writes the program folder's video styles, VideoEffects/Styles/ below the
given folder: one folder per style with its "style.ini", the opening and
closing pictures its intro and extro entries lay (JPEG, made by ffmpeg) and
the preview animation the style wizard plays while the style is chosen (an
AVI of lossless RGB pictures on pure green, the colour the wizard keys out
over its dialog: a lossy or subsampled picture would blend the box's edges
into the green and leave pixels of neither colour).

The styles use only what the program folder holds besides: the built-in
transitions (hard cut, cross-fade, through black, a random standard one),
the transition presets of Plugins/ (tools/transitions/make_transitions.py)
and the default title, which the intro text goes into.

Run:  python3 tools/styles/make_video_styles.py OUTPUT_FOLDER [FFMPEG]
Needs ffmpeg (scripts/packages.txt); the same files on every run.
"""

import os
import subprocess
import sys

# (folder, style.ini text, opening picture colours, closing picture colours,
# preview box colour and path); None: no such picture.
STYLES = [
    ("Holiday", """[Style]
name=Holiday
intensity=50
[Thumbavi]
file=preview.avi
[Transition]
beatalign=center
[1]
name=Opening picture
type=7
file1=intro.jpg
minlength=4
[2]
name=Closing picture
type=8
file1=extro.jpg
minlength=4
[3]
name=Soft CrossFades
type=4
frequency=-1
file1=crossfade
minlength=1
[4]
name=Quick CrossFades
type=4
frequency=-1
file1=quick-crossfade.trp
minlength=0.5
minval=30
[5]
name=Thru Black
type=4
frequency=-1
file1=thrublack
minlength=1.5
minval=60
""", ("0x2a7fd4", "0xf2c14e"), ("0xf2c14e", "0x2a7fd4"), "0xf2c14e", "circle"),
    ("Action", """[Style]
name=Action
intensity=70
[Thumbavi]
file=preview.avi
[1]
name=Opening picture
type=7
file1=intro.jpg
minlength=3
[2]
name=Quick cuts
type=9
minlength=1.5
maxlength=3
[3]
name=Shorter scenes
type=10
minlength=2
minval=40
[4]
name=Random transitions
type=4
frequency=-1
file1=random
minlength=0.5
[5]
name=Shuffled order
type=11
minval=80
""", ("0xd4302a", "0x1a1a1a"), None, "0xd4302a", "zigzag"),
    ("Classic", """[Style]
name=Classic
intensity=40
[Thumbavi]
file=preview.avi
[1]
name=Title picture
type=7
file1=intro.jpg
minlength=5
[2]
name=The end
type=8
file1=extro.jpg
minlength=5
[3]
name=Slowly Thru Black
type=4
frequency=-1
file1=slow-black.trp
minlength=1.5
[4]
name=Long CrossFades
type=4
frequency=-1
file1=long-crossfade.trp
minlength=2
minval=40
""", ("0x3b2a1e", "0xc8b08a"), ("0xc8b08a", "0x3b2a1e"), "0xc8b08a", "line"),
]

PICTURE = "640x480"
PREVIEW = "160x120"
PREVIEW_RATE = 12.5
PREVIEW_FRAMES = 25
KEY = "0x00ff00"

# Where the preview's box is at time t (seconds), as ffmpeg expressions of t.
PATHS = {
    "circle": ("60+40*cos(2*PI*t/2)", "40+30*sin(2*PI*t/2)"),
    "zigzag": ("mod(t*120,120)", "if(lt(mod(t,1),0.5),10,70)"),
    "line": ("t*60", "40"),
}


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("ascii"))


def run(ffmpeg, args):
    subprocess.run([ffmpeg, "-hide_banner", "-loglevel", "error", "-y"] + args, check=True)


def bitexact():
    return ["-fflags", "+bitexact", "-flags:v", "+bitexact"]


def make_picture(ffmpeg, path, colours):
    """A still of two colours in a diagonal gradient with a framed band in the
    middle, where the intro's title lies."""
    first, second = colours
    run(ffmpeg, ["-f", "lavfi", "-i",
                 "gradients=s=%s:c0=%s:c1=%s:x0=0:y0=0:x1=640:y1=480:d=1:r=1:seed=1" % (PICTURE, first, second),
                 "-vf", "drawbox=x=64:y=180:w=512:h=120:color=black@0.35:t=fill,"
                        "drawbox=x=64:y=180:w=512:h=120:color=white@0.8:t=3",
                 "-frames:v", "1", "-q:v", "3"] + bitexact() + [path])


def make_preview(ffmpeg, path, colour, motion):
    """The key colour with a box of the style's colour moving over it."""
    x, y = PATHS[motion]
    seconds = PREVIEW_FRAMES / PREVIEW_RATE
    run(ffmpeg, ["-f", "lavfi", "-i", "color=c=%s:s=%s:r=%s:d=%s" % (KEY, PREVIEW, PREVIEW_RATE, seconds),
                 "-vf", "drawbox=x='%s':y='%s':w=40:h=40:color=%s:t=fill" % (x, y, colour),
                 "-frames:v", str(PREVIEW_FRAMES), "-c:v", "png", "-pix_fmt", "rgb24"]
        + bitexact() + [path])


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: make_video_styles.py OUTPUT_FOLDER [FFMPEG]")
    out = os.path.join(sys.argv[1], "VideoEffects", "Styles")
    ffmpeg = sys.argv[2] if len(sys.argv) > 2 else "ffmpeg"
    for folder, ini, opening, closing, colour, motion in STYLES:
        where = os.path.join(out, folder)
        write_text(os.path.join(where, "style.ini"), ini)
        make_picture(ffmpeg, os.path.join(where, "intro.jpg"), opening)
        if closing:
            make_picture(ffmpeg, os.path.join(where, "extro.jpg"), closing)
        make_preview(ffmpeg, os.path.join(where, "preview.avi"), colour, motion)


if __name__ == "__main__":
    main()
