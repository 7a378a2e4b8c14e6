#!/usr/bin/env python3
"""Writes the showcase skin of the skin-file controls, data/Bitmaps/easyfx/: the
skin file showcase.ini (section "easyfx") and its five state pictures, each the whole
dialog with every control in one visual state (normal, mouse over, on, on with
the mouse over, disabled), as JPEG files.  Below the window part each picture
carries the artwork that controls cut out of it: range areas and handles with
their alpha, the knob's pointer and its alpha, the slider thumbs.

Run from anywhere:  python3 tools/skins/make_easyfx_skin.py [output folder]
Standard library only; the same bytes on every run.  Colours are those of the
jxgui.4.0 skin (make_skins.py), so the dialogs match the rest of the program.
"""

import math
import os
import sys

from glyphs5x7 import GLYPHS
from jpeg_writer import encode
from make_skins import (ACCENT, CAPTION_BAND, DIALOG_BACK, DISABLED_FACE, DISABLED_TEXT, FACE_BOTTOM, FACE_TOP,
                        FRAME_DARK, FRAME_LIGHT, TEXT, Picture, write_file)

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
FIELD = (22, 25, 32)           # edit and list ground
GROOVE = (30, 33, 41)
SPAN = (150, 96, 34)           # the chosen stretch of a range
ACCENT_LIGHT = (248, 184, 96)
HOVER_FRAME = (150, 160, 178)

WIDTH, HEIGHT = 440, 440       # the pictures
WINDOW = (0, 0, 440, 320)      # the dialog's window part
CLIENT = (4, 24, 436, 316)     # its client part

STATES = ("back", "focus", "on", "on_focus", "disabled")
FILES = {s: "showcase_%s.jpg" % s for s in STATES}

# Controls in skin coordinates (left, top, right, bottom).
TAB1 = (14, 32, 104, 54)
TAB2 = (108, 32, 198, 54)
THUMBS = [(14 + 66 * i, 62, 74 + 66 * i, 122) for i in range(3)]
KNOB = (240, 62, 304, 126)
SLIDER = (14, 136, 210, 160)
SLIDER_FROM = (14, 138, 26, 158)
SLIDER_TO = (198, 138, 210, 158)
RANGE = (14, 172, 426, 202)
SLIDE = (24, 172, 416, 202)
EDIT = (14, 214, 110, 236)
COMBO = (222, 214, 426, 236)
CLOSE = (414, 4, 430, 18)

# Artwork below the window part.
AREA1 = (14, 324, 426, 354)
AREA2 = (14, 358, 426, 388)
HANDLE = (20, 396, 32, 426)
HANDLE_ALPHA = (40, 396, 52, 426)
POINTER = (100, 372, 164, 436)
POINTER_ALPHA = (170, 372, 234, 436)
THUMB = (250, 396, 262, 416)
EDIT_BRUSH = (300, 396, 316, 412)
LIST_BRUSH = (330, 396, 346, 412)


def text(pic, x, y, string, colour):
    for ch in string:
        glyph = GLYPHS.get(ch.upper() if ch.upper() in GLYPHS else ch)
        if glyph:
            for row, line in enumerate(glyph.split("|")):
                for col, ink in enumerate(line):
                    if ink == "#":
                        pic.put(x + col, y + row, colour)
        x += 6


def box(pic, rect, colour):
    pic.fill(rect[0], rect[1], rect[2], rect[3], colour)


def bevel(pic, rect, light, dark):
    pic.frame(rect[0], rect[1], rect[2], rect[3], light, dark)


def face(pic, rect, state, lit=False):
    """A raised push face; lit faces are the switched-on look."""
    l, t, r, b = rect
    if state == "disabled":
        box(pic, rect, DISABLED_FACE)
        bevel(pic, rect, (92, 94, 98), (50, 52, 56))
        return
    on = state in ("on", "on_focus") or lit
    hover = state in ("focus", "on_focus")
    if on:
        pic.gradient(l, t, r, b, ACCENT_LIGHT if hover else ACCENT, (196, 118, 26))
        bevel(pic, rect, (252, 206, 140), (120, 70, 14))
    else:
        pic.gradient(l, t, r, b, (96, 104, 120) if hover else FACE_TOP, FACE_BOTTOM)
        bevel(pic, rect, HOVER_FRAME if hover else FRAME_LIGHT, FRAME_DARK)


def sunken(pic, rect, state, ground=FIELD):
    box(pic, rect, DISABLED_FACE if state == "disabled" else ground)
    hover = state in ("focus", "on_focus")
    bevel(pic, rect, FRAME_DARK, ACCENT if hover else FRAME_LIGHT)


def disc(pic, cx, cy, radius, colour):
    for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
        for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                pic.put(x, y, colour)


def ring(pic, cx, cy, outer, inner, colour):
    for y in range(int(cy - outer) - 1, int(cy + outer) + 2):
        for x in range(int(cx - outer) - 1, int(cx + outer) + 2):
            d = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if inner * inner <= d <= outer * outer:
                pic.put(x, y, colour)


def knob(pic, state):
    l, t, r, b = KNOB
    cx, cy = (l + r) / 2, (t + b) / 2
    box(pic, KNOB, DIALOG_BACK)
    lit = state != "disabled" and state in ("on", "on_focus")
    ring(pic, cx, cy, 31, 24, ACCENT if lit else (DISABLED_FACE if state == "disabled" else GROOVE))
    disc(pic, cx, cy, 21, DISABLED_FACE if state == "disabled" else FACE_BOTTOM)
    ring(pic, cx, cy, 21, 19.5, HOVER_FRAME if state in ("focus", "on_focus") else FRAME_LIGHT)


def pointer_art(pic, rect, colour):
    """The knob's pointer for the middle value: a bar from the centre up."""
    l, t, r, b = rect
    box(pic, rect, BLACK)
    cx = (l + r) // 2
    pic.fill(cx - 2, t + 6, cx + 2, t + 28, colour)
    disc(pic, (l + r) / 2, t + 6, 2, colour)


def slider(pic, state):
    l, t, r, b = SLIDER
    mid = (t + b) // 2
    sunken(pic, (l + 6, mid - 3, r - 6, mid + 3), state, GROOVE)
    # A tick at the middle, where the neutral value is.
    pic.fill((l + r) // 2, t + 1, (l + r) // 2 + 1, mid - 5, FRAME_LIGHT)


def thumb_art(pic, state):
    # The on picture holds the ordinary thumb, the disabled one the thumb
    # that stands in the middle.
    if state == "disabled":
        face(pic, THUMB, "on", lit=True)
    else:
        face(pic, THUMB, "back")
        pic.fill(THUMB[0] + 5, THUMB[1] + 4, THUMB[0] + 7, THUMB[3] - 4, ACCENT)


def range_control(pic, state):
    box(pic, RANGE, DIALOG_BACK)
    sunken(pic, (SLIDE[0], SLIDE[1] + 8, SLIDE[2], SLIDE[3] - 8), state, GROOVE)


def range_art(pic, state):
    l, t, r, b = AREA1
    box(pic, AREA1, DIALOG_BACK)
    pic.gradient(SLIDE[0], t + 8, SLIDE[2], b - 8, (184, 120, 44), SPAN)
    bevel(pic, (SLIDE[0], t + 8, SLIDE[2], b - 8), (210, 150, 70), (110, 66, 18))
    box(pic, AREA2, DIALOG_BACK)
    sunken(pic, (SLIDE[0], AREA2[1] + 8, SLIDE[2], AREA2[3] - 8), "back", GROOVE)
    face(pic, HANDLE, "back")
    pic.fill(HANDLE[0] + 5, HANDLE[1] + 6, HANDLE[0] + 7, HANDLE[3] - 6, ACCENT)
    box(pic, HANDLE_ALPHA, WHITE)


def edit(pic, state):
    sunken(pic, EDIT, state)


def combo(pic, state):
    sunken(pic, COMBO, state)
    l, t, r, b = COMBO
    button = (r - 20, t + 2, r - 2, b - 2)
    face(pic, button, "back" if state in ("on", "on_focus") else state)
    cx, cy = (button[0] + button[2]) // 2, (button[1] + button[3]) // 2
    for i in range(4):
        pic.fill(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i, DISABLED_TEXT if state == "disabled" else TEXT)


def picture(state):
    pic = Picture(WIDTH, HEIGHT, DIALOG_BACK)
    # Frame and caption: the on picture is the active window's frame.
    active = state in ("on", "on_focus")
    box(pic, (0, 0, WIDTH, 22), CAPTION_BAND)
    pic.fill(0, 21, WIDTH, 22, ACCENT if active else FRAME_DARK)
    text(pic, 10, 8, "EASY EFFECTS", DISABLED_TEXT if state == "disabled" else TEXT)
    close_colour = ACCENT if state in ("focus", "on", "on_focus") else (TEXT if state != "disabled" else DISABLED_TEXT)
    bevel(pic, CLOSE, FRAME_LIGHT, FRAME_DARK)
    for i in range(8):
        pic.put(CLOSE[0] + 4 + i, CLOSE[1] + 3 + i, close_colour)
        pic.put(CLOSE[0] + 5 + i, CLOSE[1] + 3 + i, close_colour)
        pic.put(CLOSE[2] - 5 - i, CLOSE[1] + 3 + i, close_colour)
        pic.put(CLOSE[2] - 6 - i, CLOSE[1] + 3 + i, close_colour)
    bevel(pic, WINDOW, FRAME_LIGHT, FRAME_DARK)
    pic.frame(1, 1, WINDOW[2] - 1, WINDOW[3] - 1, (64, 70, 84), (20, 22, 28))
    # A separator above the edit row.
    pic.fill(14, 208, 426, 209, FRAME_DARK)
    pic.fill(14, 209, 426, 210, (58, 63, 76))
    for rect in [TAB1, TAB2] + THUMBS:
        face(pic, rect, state)
    for rect in THUMBS:
        sunken(pic, (rect[0] + 4, rect[1] + 4, rect[2] - 4, rect[3] - 4), state, BLACK)
    knob(pic, state)
    slider(pic, state)
    range_control(pic, state)
    edit(pic, state)
    combo(pic, state)
    # Artwork below the window.
    range_art(pic, state)
    pointer_art(pic, POINTER, TEXT)
    pointer_art(pic, POINTER_ALPHA, WHITE)
    thumb_art(pic, state)
    box(pic, EDIT_BRUSH, FIELD)
    box(pic, LIST_BRUSH, FIELD)
    return pic


def rect_value(rect):
    l, t, r, b = rect
    return "%d,%d,%d,%d" % (l, t, r - l - 1, b - t - 1)


def skin_file():
    lines = ["; The showcase skin of the skin-file controls, made by tools/skins/make_easyfx_skin.py.", "[easyfx]"]
    for state in STATES:
        lines.append("dlg.%s=%s" % (state, FILES[state]))
    lines += [
        "dlg.nc.dib=" + rect_value(WINDOW),
        "dlg.dib=" + rect_value(CLIENT),
        "dlg.nc.caption=" + rect_value((0, 0, 410, 22)),
        "dlg.nc.close=" + rect_value(CLOSE),
        "*.stdfont=0,-11,0,0,0,400,0,0,0,0,0,0,0,0,KORVA_FONT",
        "*.color=224,228,236",
        # Texts over the page buttons: the window text, dark on the lit face.
        "*.back.stdtext=0,0,0,0,224,228,236,1,1,1,1,0,*",
        "*.focus.stdtext=0,0,0,0,255,255,255,1,1,1,1,0,*",
        "*.on.stdtext=0,0,0,0,32,24,16,1,1,1,1,0,*",
        "*.on_focus.stdtext=0,0,0,0,32,24,16,1,1,1,1,0,*",
        "*.disabled.stdtext=0,0,0,0,128,130,136,1,1,1,1,0,*",
        "tab1.dib=" + rect_value(TAB1),
        "tab2.dib=" + rect_value(TAB2),
    ]
    for i, rect in enumerate(THUMBS):
        lines.append("thumb%d.dib=%s" % (i + 1, rect_value(rect)))
        lines.append("thumb%d.thumbarea=%s" % (i + 1, rect_value((rect[0] + 5, rect[1] + 5, rect[2] - 5, rect[3] - 5))))
    lines += [
        "title.dib=" + rect_value((222, 34, 426, 52)),
        "title.textrectofs=2,0,0,0",
        "angle.dib=" + rect_value((312, 86, 426, 102)),
        "opt.dib=" + rect_value(SLIDER),
        "opt.thumb=" + rect_value(THUMB),
        "opt.thumb.from=" + rect_value(SLIDER_FROM),
        "opt.thumb.to=" + rect_value(SLIDER_TO),
        "optval.dib=" + rect_value((222, 140, 426, 156)),
        "rot.dib=" + rect_value(KNOB),
        "rot.active.bmp=on",
        "rot.active=" + rect_value(KNOB),
        "rot.pointer.bmp=back",
        "rot.pointer=" + rect_value(POINTER),
        "rot.pointera.bmp=back",
        "rot.pointera=" + rect_value(POINTER_ALPHA),
        "span.dib=" + rect_value(RANGE),
        "span.sliderect=" + rect_value(SLIDE),
        "span.area1=" + rect_value(AREA1),
        "span.area1.bmp=back",
        "span.area1.color=32,24,16",
        "span.area1.textrectofs=0,8,0,8",
        "span.area2=" + rect_value(AREA2),
        "span.area2.bmp=back",
        "span.hdl1=" + rect_value(HANDLE),
        "span.hdl1a=" + rect_value(HANDLE_ALPHA),
        "span.hdl1.bmp=back",
        "span.hdl2=" + rect_value(HANDLE),
        "span.hdl2a=" + rect_value(HANDLE_ALPHA),
        "span.hdl2.bmp=back",
        "len.dib=" + rect_value(EDIT),
        "len.clarea=" + rect_value((EDIT[0] + 4, EDIT[1] + 4, EDIT[2] - 4, EDIT[3] - 4)),
        "len.brush=" + rect_value(EDIT_BRUSH),
        "len.bkcolor=22,25,32",
        "lenlabel.dib=" + rect_value((116, 218, 210, 234)),
        "dur.dib=" + rect_value(COMBO),
        "dur.itemrect=" + rect_value((COMBO[0] + 3, COMBO[1] + 3, COMBO[2] - 24, COMBO[3] - 3)),
        "dur.brush=" + rect_value(LIST_BRUSH),
        "dur.textrect=4,0,0,2",
        "dur.selbkcolor=232,150,40",
        "dur.selfgcolor=32,24,16",
    ]
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    for state in STATES:
        pic = picture(state)
        data = encode(pic.width, pic.height, lambda x, y, rows=pic.rows: rows[y][x], quality=92)
        write_file(out, "Bitmaps/easyfx/" + FILES[state], data)
    write_file(out, "Bitmaps/easyfx/showcase.ini", skin_file())


if __name__ == "__main__":
    main()
