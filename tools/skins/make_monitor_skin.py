#!/usr/bin/env python3
"""Writes the video monitor's skin into data/Bitmaps/jxgui.4.0/mainscreen/:

  CGraphics.ini             the normal monitor: its frame picture and the
                            transport buttons (section VIDEO_MONITOR)
  CGraphics_maximized.ini   the same keys for the maximised monitor
  CGraphicsBkg.bmp          the frame: stretched in nine parts around the video
                            area, at the monitor's margins (left 11, top 36,
                            right 13, bottom 52); the bottom margin is the
                            transport's plate
  CGraphicsMaxBkg.bmp       the maximised frame: black around the picture,
                            the same plate at the bottom
  CGraphicsTransport*.bmp   the transport buttons side by side in their
                            four states (normal, pressed, hover, disabled),
                            each button cut out at its rectangle, and after
                            them the full-screen button of the top right

Run from anywhere:  python3 tools/skins/make_monitor_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import math
import os
import sys

from make_skins import (ACCENT, CAPTION_BAND, DIALOG_BACK, DISABLED_FACE, DISABLED_TEXT, FACE_BOTTOM,
                        FACE_TOP, FRAME_DARK, FRAME_LIGHT, TEXT, Picture, write_file)

LEFT, TOP, RIGHT, BOTTOM = 11, 36, 13, 52
FRAME_W, FRAME_H = 96, 100
BUTTON_W, BUTTON_H, GAP = 30, 24, 2
# The buttons by control id, left to right: previous object, start, frame
# back, stop, play, frame forward, record, next object.
BUTTONS = [(34783, "previous"), (507, "start"), (508, "back"), (509, "stop"), (510, "play"), (511, "forward"),
           (512, "record"), (34784, "next")]
ROW_W = len(BUTTONS) * BUTTON_W + (len(BUTTONS) - 1) * GAP
# The full-screen button: its picture after the row, its place in the top
# margin at the right (in the frame picture; the monitor keeps it at the
# same distance from its right edge).
TOOL_ID, TOOL_SIZE = 34263, 22
TOOL_SOURCE = (ROW_W + GAP, 0, ROW_W + GAP + TOOL_SIZE, TOOL_SIZE)
TOOL_PLACE = (FRAME_W - RIGHT - TOOL_SIZE, (TOP - TOOL_SIZE) // 2, FRAME_W - RIGHT, (TOP + TOOL_SIZE) // 2)
# The TV button, which opens the TV & Media Center: its picture after the
# full-screen button's, its place left of it in the top margin.
TV_ID = 1099
TV_SOURCE = (TOOL_SOURCE[2] + GAP, 0, TOOL_SOURCE[2] + GAP + TOOL_SIZE, TOOL_SIZE)
TV_PLACE = (TOOL_PLACE[0] - 4 - TOOL_SIZE, TOOL_PLACE[1], TOOL_PLACE[0] - 4, TOOL_PLACE[3])
STRIP_W = TV_SOURCE[2]
TRANSPORT_TOP = (BOTTOM - BUTTON_H) // 2
PLATE = DIALOG_BACK
RECORD_RED = (220, 60, 50)

INI = """\
; Skin of the video monitor%(which)s.  Written by tools/skins/make_monitor_skin.py.
; background: the frame picture, stretched in nine parts around the video
; area at the monitor's margins (left %(l)d, top %(t)d, right %(r)d, bottom %(b)d).
; transport*: the buttons' pictures in their four states; BUTTON_<id> is a
; button's rectangle (left, top, right, bottom) in them.  The row of buttons
; stands centred in the bottom margin, transportTop pixels below its top; it is
; made once the window is up (late_creation).  MAINFRAME TOOLBUTTON_00: the
; place of the full-screen button in the frame picture, kept from the right;
; TOOLBUTTON_01 the place of the TV button beside it.

[dialog]
name = CGraphics
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[VIDEO_MONITOR]
background = %(background)s
titleColor = %(title)s
transportNormal = CGraphicsTransport.bmp
transportPressed = CGraphicsTransportPressed.bmp
transportHover = CGraphicsTransportHover.bmp
transportDisabled = CGraphicsTransportDisabled.bmp
transportTop = %(top)d
late_creation = 1
%(buttons)s

[MAINFRAME]
TOOLBUTTON_00 = %(tool)s
TOOLBUTTON_01 = %(tv)s
"""


def button_rect(index):
    left = index * (BUTTON_W + GAP)
    return (left, 0, left + BUTTON_W, BUTTON_H)


def triangle(pic, left, cy, width, half, colour, pointing_right):
    """A filled triangle of the given width whose point is at the left or right."""
    for i in range(width):
        h = half * (width - i) // width if pointing_right else half * (i + 1) // width
        pic.fill(left + i, cy - h, left + i + 1, cy + h + 1, colour)


def symbol(pic, name, r, colour):
    cx, cy = (r[0] + r[2]) // 2, (r[1] + r[3]) // 2
    if name == "play":
        triangle(pic, cx - 4, cy, 9, 6, colour, True)
    elif name == "stop":
        pic.fill(cx - 5, cy - 5, cx + 6, cy + 6, colour)
    elif name == "start":
        pic.fill(cx - 8, cy - 6, cx - 6, cy + 7, colour)
        triangle(pic, cx - 6, cy, 7, 6, colour, False)
        triangle(pic, cx + 1, cy, 7, 6, colour, False)
    elif name == "back":
        triangle(pic, cx - 7, cy, 7, 6, colour, False)
        triangle(pic, cx, cy, 7, 6, colour, False)
    elif name == "forward":
        triangle(pic, cx - 7, cy, 7, 6, colour, True)
        triangle(pic, cx, cy, 7, 6, colour, True)
    elif name in ("previous", "next"):
        bar = cx + 3 if name == "previous" else cx - 6
        pic.fill(bar, cy - 5, bar + 4, cy + 6, colour)
        triangle(pic, cx - 6 if name == "previous" else cx - 1, cy, 7, 6, colour, name == "next")
    elif name == "fullscreen":
        for x, y in ((r[0] + 5, r[1] + 5), (r[2] - 9, r[1] + 5), (r[0] + 5, r[3] - 9), (r[2] - 9, r[3] - 9)):
            pic.fill(x, y, x + 4, y + 4, colour)
        pic.frame(r[0] + 7, r[1] + 7, r[2] - 7, r[3] - 7, colour, colour)
    elif name == "tv":
        # A television: its screen in a frame, a foot below, two aerials above.
        pic.frame(r[0] + 4, r[1] + 7, r[2] - 4, r[3] - 5, colour, colour)
        pic.frame(r[0] + 5, r[1] + 8, r[2] - 5, r[3] - 6, colour, colour)
        pic.fill(cx - 3, r[3] - 5, cx + 3, r[3] - 4, colour)
        for i in range(4):
            pic.fill(cx - 1 - i, r[1] + 6 - i, cx - i, r[1] + 7 - i, colour)
            pic.fill(cx + i, r[1] + 6 - i, cx + 1 + i, r[1] + 7 - i, colour)
    elif name == "record":
        red = colour if colour == DISABLED_TEXT else RECORD_RED
        for y in range(-5, 6):
            half = int(math.sqrt(max(0.0, 30.25 - y * y)))
            pic.fill(cx - half, cy + y, cx + half + 1, cy + y + 1, red)


def transport(state):
    pic = Picture(STRIP_W, BUTTON_H, PLATE)
    for r, name in [(button_rect(i), name) for i, (_, name) in enumerate(BUTTONS)] + [(TOOL_SOURCE, "fullscreen"), (TV_SOURCE, "tv")]:
        if state == "disabled":
            pic.fill(*r, DISABLED_FACE)
            pic.frame(*r, FRAME_LIGHT, FRAME_DARK)
            symbol(pic, name, r, DISABLED_TEXT)
            continue
        if state == "pressed":
            pic.gradient(*r, FACE_BOTTOM, FACE_TOP)
            pic.frame(*r, FRAME_DARK, FRAME_LIGHT)
        else:
            pic.gradient(*r, FACE_TOP, FACE_BOTTOM)
            pic.frame(*r, FRAME_LIGHT, FRAME_DARK)
            if state == "hover":
                pic.frame(r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1, ACCENT, ACCENT)
        symbol(pic, name, r, ACCENT if state == "pressed" else TEXT)
    return pic


def plate(pic):
    """The transport's plate in the bottom margin: one flat ground, the
    transport bar's own (make_transport_bar_skin.py), which shows beside the
    bar where the monitor is wider than it and is stretched with the margin."""
    top = FRAME_H - BOTTOM
    pic.fill(1, top, FRAME_W - 1, FRAME_H - 1, PLATE)


def read_top_one_row_lower(pic):
    """The monitor reads the top margin of its picture one row lower than the
    others (rows 1 to 36): the rows above the bottom margin move down by one,
    the first row doubled."""
    keep = FRAME_H - BOTTOM
    pic.rows = [list(pic.rows[0])] + pic.rows[:keep - 1] + pic.rows[keep:]
    return pic


def frame_picture():
    pic = Picture(FRAME_W, FRAME_H, DIALOG_BACK)
    # The title band above the picture.
    pic.gradient(0, 0, FRAME_W, TOP, CAPTION_BAND, DIALOG_BACK)
    plate(pic)
    # The outer edge of the window.
    pic.frame(0, 0, FRAME_W, FRAME_H, FRAME_LIGHT, FRAME_DARK)
    # The picture's well: a sunken edge around the video area.
    well = (LEFT - 2, TOP - 2, FRAME_W - RIGHT + 2, FRAME_H - BOTTOM + 2)
    pic.frame(*well, FRAME_DARK, FRAME_LIGHT)
    pic.frame(well[0] + 1, well[1] + 1, well[2] - 1, well[3] - 1, (8, 9, 12), (8, 9, 12))
    pic.fill(LEFT, TOP, FRAME_W - RIGHT, FRAME_H - BOTTOM, (0, 0, 0))
    return read_top_one_row_lower(pic)


def maximized_picture():
    pic = Picture(FRAME_W, FRAME_H, (0, 0, 0))
    plate(pic)
    pic.fill(0, FRAME_H - BOTTOM, FRAME_W, FRAME_H - BOTTOM + 1, FRAME_DARK)
    return read_top_one_row_lower(pic)


def ini(which, background, title):
    rects = [(cid, button_rect(i)) for i, (cid, _) in enumerate(BUTTONS)] + [(TOOL_ID, TOOL_SOURCE), (TV_ID, TV_SOURCE)]
    buttons = "\n".join("BUTTON_%d = %d,%d,%d,%d" % ((cid,) + r) for cid, r in rects)
    return INI % {"which": which, "l": LEFT, "t": TOP, "r": RIGHT, "b": BOTTOM, "background": background,
                  "title": "%d,%d,%d" % title, "top": TRANSPORT_TOP, "buttons": buttons,
                  "tool": "%d,%d,%d,%d" % TOOL_PLACE, "tv": "%d,%d,%d,%d" % TV_PLACE}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data", "Bitmaps", "jxgui.4.0", "mainscreen")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    pictures = {
        "CGraphicsBkg.bmp": frame_picture(),
        "CGraphicsMaxBkg.bmp": maximized_picture(),
        "CGraphicsTransport.bmp": transport("normal"),
        "CGraphicsTransportPressed.bmp": transport("pressed"),
        "CGraphicsTransportHover.bmp": transport("hover"),
        "CGraphicsTransportDisabled.bmp": transport("disabled"),
    }
    for name, pic in sorted(pictures.items()):
        write_file(out, name, pic.bmp_bytes())
    write_file(out, "CGraphics.ini", ini("", "CGraphicsBkg.bmp", TEXT))
    write_file(out, "CGraphics_maximized.ini", ini(" while it is maximised", "CGraphicsMaxBkg.bmp", TEXT))


if __name__ == "__main__":
    main()
