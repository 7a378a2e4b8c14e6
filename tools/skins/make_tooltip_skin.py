#!/usr/bin/env python3
"""Writes the tooltip skin: the style file data/Bitmaps/Default/surface.ini and
the link sprite sheets data/Bitmaps/LnkU.bmp (normal), LnkH.bmp (hover) and
LnkD.bmp (pressed).

Run from anywhere:  python3 tools/skins/make_tooltip_skin.py [data folder]
The output is committed; run the script again after changing it.  It writes
the same bytes on every run and shares the palette of make_skins.py.

The three sheets have one layout; link and static sections cut their pictures
out of them by rectangle:

  (0, 0, 40, 18)    button plate for captioned links, stretched between its
                    6-pixel ends
  (48, 0, 64, 16)   round arrow button ("more")
  (64, 0, 80, 16)   information mark
  (80, 0, 96, 16)   question mark
  (0, 24, 64, 26)   accent rule, stretched across a section
"""

import os
import sys

from make_frame_skin import surface_text as frame_surface_text
from make_layout_skin import layout_surface_text
from make_transport_bar_skin import transport_surface_text
from make_skins import (ACCENT, FACE_BOTTOM, FACE_TOP, FRAME_DARK, FRAME_LIGHT, MAGENTA,
                        TEXT, Picture, write_file)

TIP_BACK = (34, 38, 48)
TIP_FOOT = (28, 31, 40)
LINK = (240, 170, 70)
LINK_HOVER = (255, 255, 255)
LINK_PRESSED = (200, 120, 30)
ACCENT_LIGHT = (255, 200, 120)

# Bit patterns, one string a row, "#" set.
ARROW = ["........",
         "..#.....",
         "..##....",
         "..###...",
         "..####..",
         "..###...",
         "..##....",
         "..#....."]
INFO = ["..##..",
        "..##..",
        "......",
        ".###..",
        "..##..",
        "..##..",
        "..##..",
        ".####."]
QUESTION = [".####.",
            "##..##",
            "....##",
            "...##.",
            "..##..",
            "..##..",
            "......",
            "..##.."]


def disc(pic, left, top, size, colour, rim):
    """A filled circle with a one-pixel rim on the transparent colour."""
    r = size / 2.0
    for y in range(size):
        for x in range(size):
            d = ((x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2) ** 0.5
            if d <= r - 1:
                pic.put(left + x, top + y, colour)
            elif d <= r:
                pic.put(left + x, top + y, rim)


def pattern(pic, left, top, rows, colour):
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "#":
                pic.put(left + x, top + y, colour)


def sheet(state):
    plate = {"normal": (FACE_TOP, FACE_BOTTOM), "hover": (ACCENT_LIGHT, ACCENT),
             "pressed": (FACE_BOTTOM, FRAME_DARK)}[state]
    mark = {"normal": TEXT, "hover": FRAME_DARK, "pressed": ACCENT}[state]
    circle = {"normal": FACE_TOP, "hover": ACCENT, "pressed": FACE_BOTTOM}[state]
    pic = Picture(128, 32, MAGENTA)
    # Button plate: rounded ends, gradient face, bevel.
    pic.gradient(0, 0, 40, 18, plate[0], plate[1])
    if state == "pressed":
        pic.frame(0, 0, 40, 18, FRAME_DARK, FRAME_LIGHT)
    else:
        pic.frame(0, 0, 40, 18, FRAME_LIGHT, FRAME_DARK)
    for x, y in ((0, 0), (1, 0), (0, 1), (39, 0), (38, 0), (39, 1),
                 (0, 17), (1, 17), (0, 16), (39, 17), (38, 17), (39, 16)):
        pic.put(x, y, MAGENTA)
    # Arrow button.
    disc(pic, 48, 0, 16, circle, FRAME_LIGHT)
    pattern(pic, 52, 4, ARROW, mark)
    # Information and question marks (the same in every state).
    disc(pic, 64, 0, 16, ACCENT, FRAME_DARK)
    pattern(pic, 69, 4, INFO, FRAME_DARK)
    disc(pic, 80, 0, 16, FACE_TOP, FRAME_LIGHT)
    pattern(pic, 85, 4, QUESTION, TEXT)
    # Accent rule.
    pic.fill(0, 24, 64, 25, ACCENT)
    pic.fill(0, 25, 64, 26, FRAME_DARK)
    return pic


def rgb(c):
    return "%d,%d,%d" % c


SURFACE = """; Tooltip styles, pictures and links.  Written by tools/skins/make_tooltip_skin.py.
; Colours are red, green, blue; rectangles left, top, right, bottom; pictures are
; cut from Bitmaps/LnkU.bmp, LnkH.bmp and LnkD.bmp.

[TT_DEFAULT_STYLE]
TT_BORDERCOLOR = {frame}
TT_BORDERSIZE = 1
TT_DWSTYLE = 0
TT_SPACING = 0,0,0,0
TT_FORCEDWIDTH = 320
TT_BR_BGCOLOR = {back}
TT_BR_FGCOLOR = {text}
TT_BR_BORDERCOLOR = {back}
TT_BR_ALIGNMENT = 0
TT_BR_BORDERSIZE = 0
TT_BR_SPACING = 6,4,6,4
TT_HR_BGCOLOR = {band}
TT_HR_FGCOLOR = {text}
TT_HR_BORDERCOLOR = {band}
TT_HR_ALIGNMENT = 0
TT_HR_BORDERSIZE = 0
TT_HR_SPACING = 6,4,24,4
TT_HR_NUMOFLINES = 0
TT_FR_BGCOLOR = {foot}
TT_FR_FGCOLOR = {text}
TT_FR_BORDERCOLOR = {foot}
TT_FR_ALIGNMENT = 0
TT_FR_BORDERSIZE = 0
TT_FR_SPACING = 6,3,6,3
TT_FR_NUMOFLINES = 0

; A header line over the text and a footer line with its links.
[TT_SET01]
TT_HR_NUMOFLINES = 1
TT_FR_NUMOFLINES = 1
TT_FR_ALIGNMENT = 2

; A rounded tip.
[TT_SET06]
TT_DWSTYLE = 1
TT_ROUNDED = 10,10
TT_BORDERCOLOR = {accent}

; A callout pointing at the cursor, its text centred.
[TT_SET07]
TT_DWSTYLE = 2
TT_BR_ALIGNMENT = 6
TT_BR_SPACING = 26,4,8,4
TT_BORDERCOLOR = {accent}

; The information mark at the right of the header.
[TT_STATIC01]
TT_STATIC_RECT = 64,0,80,16
TT_STATIC_RGN = 1
TT_STATIC_ALIGNMENT = 2
TT_STATIC_START = 4,3

; An accent rule along the bottom of the body.
[TT_STATIC02]
TT_STATIC_RECT = 0,24,64,26
TT_STATIC_RGN = 2
TT_STATIC_ALIGNMENT = 6
TT_STATIC_START = 0,0
TT_STATIC_HSTRETCH = 0,0

; The question mark in the bottom left corner, beside the footer's links.
[TT_STATIC03]
TT_STATIC_RECT = 80,0,96,16
TT_STATIC_RGN = 8
TT_STATIC_ALIGNMENT = 6
TT_STATIC_START = 4,3

; The question mark at the left of the footer.
[TT_STATIC07]
TT_STATIC_RECT = 80,0,96,16
TT_STATIC_RGN = 4
TT_STATIC_ALIGNMENT = 0
TT_STATIC_START = 4,2

; The information mark at the left of the body.
[TT_STATIC08]
TT_STATIC_RECT = 64,0,80,16
TT_STATIC_RGN = 2
TT_STATIC_ALIGNMENT = 0
TT_STATIC_START = 4,4

[FONT_LINK]
UNDERLINE = 1

[FONT_LINK_BOLD]
WEIGHT = 700
UNDERLINE = 1

[LINK_03]
LNK_PLAIN = {link}
LNK_MOVER = {hover}
LNK_PRESS = {pressed}
LNK_ACTIONFLAG = 1
LNK_ACTION = open:storyboard
LNK_FONT = FONT_LINK

[LINK_04]
LNK_PLAIN = {link}
LNK_MOVER = {hover}
LNK_PRESS = {pressed}
LNK_ACTIONFLAG = 1
LNK_ACTION = open:timeline
LNK_FONT = FONT_LINK

[LINK_05]
LNK_PLAIN = {link}
LNK_MOVER = {hover}
LNK_PRESS = {pressed}
LNK_ACTIONFLAG = 2
LNK_ACTION = open:effects
LNK_FONT = FONT_LINK

; The round arrow button.
[LINK_06]
LNK_PLACEMENT = 48,0,64,16
LNK_ACTIONFLAG = 4
LNK_ACTION = 1

; A button with its caption.
[LINK_07]
LNK_PLACEMENT = 0,0,40,18
LNK_STRETCH = 6,6
LNK_ACTIONFLAG = 1
LNK_ACTION = help:storyboard

[LINK_09]
LNK_PLAIN = {link}
LNK_MOVER = {hover}
LNK_PRESS = {pressed}
LNK_ACTIONFLAG = 1
LNK_ACTION = help:index
LNK_FONT = FONT_LINK_BOLD

[LINK_18]
LNK_PLAIN = {link}
LNK_MOVER = {hover}
LNK_PRESS = {pressed}
LNK_ACTIONFLAG = 0
LNK_FONT = FONT_LINK_BOLD
""".format(frame=rgb(FRAME_LIGHT), back=rgb(TIP_BACK), text=rgb(TEXT), band=rgb(FACE_BOTTOM),
           foot=rgb(TIP_FOOT), accent=rgb(ACCENT), link=rgb(LINK), hover=rgb(LINK_HOVER),
           pressed=rgb(LINK_PRESSED))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    for state, name in (("normal", "LnkU"), ("hover", "LnkH"), ("pressed", "LnkD")):
        write_file(out, "Bitmaps/%s.bmp" % name, sheet(state).bmp_bytes())
    # The main frame's sections, the main screen's layouts and the monitor's
    # transport bar share the file (make_frame_skin.py, make_layout_skin.py,
    # make_transport_bar_skin.py).
    write_file(out, "Bitmaps/Default/surface.ini",
               SURFACE + frame_surface_text() + layout_surface_text() + transport_surface_text())


if __name__ == "__main__":
    main()
