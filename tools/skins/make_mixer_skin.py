#!/usr/bin/env python3
"""Writes the mixer's skin: data/Bitmaps/mixer.ini, data/Bitmaps/transport.ini
and every bitmap they name, in the colours of make_skins.py.

A channel strip is 66 pixels wide (two strips to a 132-pixel column) and 435
high: two aux knobs, a pan knob, the volume fader with its value label, two
peak meters, mute and solo buttons and the track's name.  The master section
beside the strips has two faders, two meters, two aux knobs and its title.
Every key the skin reader knows has a value in the section "dialog", and
every section of the strip, master and transport tables has a section here
(sections whose controls a window does not build are skipped by the reader).

Run from anywhere:  python3 tools/skins/make_mixer_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import os
import sys

from glyphs5x7 import GLYPHS
from make_skins import ACCENT, FACE_BOTTOM, FACE_TOP, FRAME_DARK, FRAME_LIGHT, MAGENTA, TEXT, Picture, write_file

STRIP_W, MIXER_H = 66, 435
MASTER_W = 107
STRIP_TOP = (46, 50, 60)
STRIP_BOTTOM = (30, 33, 40)
GROOVE = (12, 14, 18)
# The section labels ("AUX", "PAN") in a light grey (about the master's texts): it
# reads on the strips' ground, where the frame colour does not.
LABEL = (160, 166, 178)
TITLE = (240, 170, 60)
LIT_LOW, LIT_MID, LIT_HIGH = (60, 200, 80), (230, 210, 60), (230, 60, 40)
UNLIT = (22, 30, 26)


def letters(picture, text, x, y, colour, size=1):
    for i, ch in enumerate(text):
        rows = GLYPHS.get(ch, GLYPHS[" "]).split("|")
        for row, bits in enumerate(rows):
            for col, bit in enumerate(bits):
                if bit == "#":
                    for dy in range(size):
                        for dx in range(size):
                            picture.put(x + (i * 6 + col) * size + dx, y + row * size + dy, colour)


def centred_letters(picture, text, left, right, y, colour, size=1):
    width = (len(text) * 6 - 1) * size
    letters(picture, text, left + (right - left - width) // 2, y, colour, size)


# ----------------------------------------------------------------- symbols --
# A symbol is a shape given as inside(x, y) over the button face's own
# coordinates (pixel centres at +0.5).  It is drawn with four by four samples
# a pixel, its edge blended into the face, so that a triangle or a ring reads
# as one at 14 pixels.

def draw_symbol(picture, inside, left, top, w, h, ink):
    for y in range(h):
        for x in range(w):
            hits = sum(1 for i in range(4) for j in range(4) if inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4))
            if not hits:
                continue
            under = picture.rows[top + y][left + x]
            t = hits / 16.0
            picture.put(left + x, top + y, tuple(int(round(u + (c - u) * t)) for u, c in zip(under, ink)))


def triangle(points):
    (ax, ay), (bx, by), (cx, cy) = points

    def side(px, py, x1, y1, x2, y2):
        return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)

    def inside(x, y):
        d1, d2, d3 = side(x, y, ax, ay, bx, by), side(x, y, bx, by, cx, cy), side(x, y, cx, cy, ax, ay)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
    return inside


def box(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner, gap=None):
    """A ring, optionally open over the angles gap = (from, to) in degrees,
    counted anticlockwise from three o'clock."""
    import math

    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not (inner * inner <= d2 <= outer * outer):
            return False
        if gap:
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            if gap[0] <= a <= gap[1]:
                return False
        return True
    return inside


def ellipse_ring(cx, cy, rx, ry, width):
    def inside(x, y):
        outer = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        inner = ((x - cx) / (rx - width)) ** 2 + ((y - cy) / (ry - width)) ** 2
        return outer <= 1.0 and inner >= 1.0
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def wave(left, right, cy, amplitude, width):
    import math

    def inside(x, y):
        if not left <= x <= right:
            return False
        t = (x - left) / (right - left)
        return abs(y - (cy - amplitude * math.sin(t * 2 * math.pi))) <= width / 2
    return inside


# Transport symbols on a 28 x 20 face, centred on (14, 10).
def transport_symbol(name):
    if name == "play":
        return triangle(((10, 4.5), (10, 15.5), (19.5, 10)))
    if name == "stop":
        return box(9.5, 5.5, 18.5, 14.5)
    if name == "ffwd":
        return union(triangle(((7, 5), (7, 15), (14, 10))), triangle(((14, 5), (14, 15), (21, 10))))
    if name == "fbwd":
        return union(triangle(((14, 5), (14, 15), (7, 10))), triangle(((21, 5), (21, 15), (14, 10))))
    if name == "rewind":
        return union(box(8, 5, 10, 15), triangle(((19, 5), (19, 15), (10.5, 10))))
    if name == "record":
        return disc(14, 10, 5)
    if name == "loop":
        # A ring open at the top right, its arrow head pointing back along it.
        return union(ring(14, 10, 5.5, 3.5, (10, 80)), triangle(((17.5, 1.5), (17.5, 8.5), (21.5, 5))))
    raise KeyError(name)


# Small-button symbols on a face w x h, centred.
def small_symbol(name, w=14, h=14):
    cx, cy = w / 2.0, h / 2.0
    if name == "plus":
        return union(box(cx - 4, cy - 1, cx + 4, cy + 1), box(cx - 1, cy - 4, cx + 1, cy + 4))
    if name == "minus":
        return box(cx - 4, cy - 1, cx + 4, cy + 1)
    if name == "left":
        return triangle(((cx + 2, cy - 3.5), (cx + 2, cy + 3.5), (cx - 2.5, cy)))
    if name == "right":
        return triangle(((cx - 2, cy - 3.5), (cx - 2, cy + 3.5), (cx + 2.5, cy)))
    if name == "menu":
        # The arrow that opens a menu below, in whole pixels (three rows two
        # pixels apart) so that it stays sharp on the narrowest buttons.
        half = 2.5 if w < 10 else 3.0
        mid = int(cx - 0.5) + 0.5 if w < 10 else cx
        top = int(cy - 1.5)

        def arrow(x, y):
            row = int(y - top) if y >= top else -1
            return 0 <= row < 3 and abs(x - mid) < half - row
        return arrow
    if name == "close":
        def cross(x, y):
            u, v = x - cx, y - cy
            return max(abs(u), abs(v)) <= 3.6 and (abs(u - v) <= 0.9 or abs(u + v) <= 0.9)
        return cross
    if name == "link":
        # Two chain links, one through the other.
        return union(ellipse_ring(cx - 2.2, cy, 3.6, 3.0, 1.2), ellipse_ring(cx + 2.2, cy, 3.6, 3.0, 1.2))
    if name == "reset":
        # A ring turning back on itself, its arrow head at the top.
        return union(ring(cx - 0.5, cy + 0.5, 4.5, 3.0, (0, 80)),
                     triangle(((cx + 0.8, cy + 0.5), (cx + 5.5, cy + 0.5), (cx + 3.15, cy - 3.2))))
    if name == "info":
        return union(box(cx - 1, cy - 5, cx + 1, cy - 3), box(cx - 1, cy - 1, cx + 1, cy + 4),
                     box(cx - 2, cy - 1, cx, cy), box(cx - 2.5, cy + 3, cx + 2.5, cy + 4.5))
    if name == "soundfx":
        return wave(cx - 4.5, cx + 4.5, cy, 2.8, 2.2)
    if name == "vocoder":
        # A microphone: its head, the cradle round it, the stand.
        head = union(box(cx - 2, cy - 4, cx + 2, cy), disc(cx, cy - 4, 2), disc(cx, cy, 2))
        cradle = minus(ring(cx, cy - 0.5, 4.2, 3.1), box(0, 0, w, cy - 0.5))
        return union(head, cradle, box(cx - 0.6, cy + 3.5, cx + 0.6, cy + 5), box(cx - 2.5, cy + 5, cx + 2.5, cy + 6))
    if name == "plugin":
        # A plug: two pins, its body, the lead.
        return union(box(cx - 3, cy - 5, cx - 1.5, cy - 2), box(cx + 1.5, cy - 5, cx + 3, cy - 2),
                     box(cx - 4, cy - 2, cx + 4, cy + 2), triangle(((cx - 4, cy + 2), (cx + 4, cy + 2), (cx, cy + 4.5))),
                     box(cx - 0.75, cy + 3, cx + 0.75, cy + 6))
    if name == "volume":
        # A loudspeaker and its sound.
        return union(box(cx - 5, cy - 1.5, cx - 2.5, cy + 1.5), triangle(((cx - 3, cy), (cx + 1, cy - 4.5), (cx + 1, cy + 4.5))),
                     minus(ring(cx, cy, 5.5, 4.5), box(0, 0, cx + 2.2, h)))
    raise KeyError(name)


def strip_background(odd):
    p = Picture(STRIP_W, MIXER_H)
    top = tuple(c + (4 if odd else 0) for c in STRIP_TOP)
    p.gradient(0, 0, STRIP_W, MIXER_H, top, STRIP_BOTTOM)
    p.frame(0, 0, STRIP_W, MIXER_H, FRAME_LIGHT, FRAME_DARK)
    # Section rules: aux, pan, main.
    for y in (34, 92, 140, 372, 402):
        p.fill(3, y, STRIP_W - 3, y + 1, FRAME_DARK)
        p.fill(3, y + 1, STRIP_W - 3, y + 2, FRAME_LIGHT)
    letters(p, "AUX", 24, 24, LABEL)
    letters(p, "PAN", 24, 132, LABEL)
    return p


def master_background(odd):
    p = Picture(MASTER_W, MIXER_H)
    p.gradient(0, 0, MASTER_W, MIXER_H, MASTER_TOP if not odd else (60, 56, 52), MASTER_BOTTOM)
    p.frame(0, 0, MASTER_W, MIXER_H, FRAME_LIGHT, FRAME_DARK)
    for y in (34, 92, 140, 402):
        p.fill(3, y, MASTER_W - 3, y + 1, FRAME_DARK)
        p.fill(3, y + 1, MASTER_W - 3, y + 2, FRAME_LIGHT)
    letters(p, "AUX", 40, 24, LABEL)
    # The master's own texts: "Peak" under each peak value, and its title at
    # the foot.
    for column in range(2):
        left = 8 + column * 48
        centred_letters(p, "Peak", left, left + 40, 392, LABEL)
    centred_letters(p, "Master", 0, MASTER_W, 410, TITLE, 2)
    return p


def left_background():
    p = Picture(4, MIXER_H)
    p.gradient(0, 0, 4, MIXER_H, STRIP_TOP, STRIP_BOTTOM)
    return p


MASTER_TOP, MASTER_BOTTOM = (56, 52, 48), (34, 32, 30)
FADER_TOP = 150


def fader_track(zoomed=False, upper=STRIP_TOP, lower=STRIP_BOTTOM):
    """The fader's groove and scale on the ground of the picture it stands
    on (the strip's or the master's gradient at the fader's rows), so that
    the fader shows no box of its own around it."""
    p = Picture(30, 200)
    span = MIXER_H - 1
    for y in range(200):
        t = (FADER_TOP + y) / span
        p.fill(0, y, 30, y + 1, tuple(int(round(a + (b - a) * t)) for a, b in zip(upper, lower)))
    p.fill(13, 18, 17, 182, GROOVE)
    p.fill(17, 18, 18, 182, FRAME_LIGHT)
    ticks = range(20, 181, 8 if not zoomed else 16)
    for y in ticks:
        p.fill(4, y, 10, y + 1, FRAME_LIGHT)
        p.fill(20, y, 26, y + 1, FRAME_LIGHT)
    return p


def fader_thumb(default):
    p = Picture(26, 39)
    p.gradient(0, 0, 26, 39, (150, 156, 168), (74, 78, 90))
    p.frame(0, 0, 26, 39, (210, 214, 222), FRAME_DARK)
    p.fill(2, 19, 24, 20, ACCENT if not default else (80, 200, 120))
    p.round_corners()
    return p


def fader_mark():
    p = Picture(26, 3)
    p.fill(0, 1, 26, 2, ACCENT)
    return p


def ground_colour(ground, y):
    """The colour of row y of a picture's vertical gradient, ground =
    (upper, lower, height), as Picture.gradient draws it."""
    upper, lower, height = ground
    t = min(1.0, y / max(height - 1, 1))
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(upper, lower))


# The grounds the knobs stand on: a strip (halfway between its two
# pictures), the master, the transport panel.
STRIP_GROUND = (tuple(c + 2 for c in STRIP_TOP), STRIP_BOTTOM, MIXER_H)
MASTER_GROUND = (MASTER_TOP, MASTER_BOTTOM, MIXER_H)
TRANSPORT_GROUND = ((48, 52, 62), (28, 30, 36), 80)


def knob_face(tint, ground=None, top=0):
    """A knob on the ground of the picture at its rows (from top on), so
    that it shows no square of another shade around it."""
    p = Picture(30, 32)
    cx, cy = 15, 16
    for y in range(32):
        back = ground_colour(ground, top + y) if ground else STRIP_TOP
        for x in range(30):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if d2 <= 12 * 12:
                shade = 1.0 - (y / 32.0) * 0.5
                colour = tuple(min(255, int(c * shade)) for c in tint)
                if d2 >= 11 * 11:
                    colour = FRAME_DARK
                p.put(x, y, colour)
            else:
                p.put(x, y, back)
    return p


def button_sheet(letter, on_colour):
    """Three 26 x 16 looks stacked: off, on, pressed or hovered."""
    p = Picture(26, 48)
    looks = ((FACE_TOP, FACE_BOTTOM, TEXT), (on_colour, tuple(c // 2 for c in on_colour), (20, 20, 20)),
             ((110, 116, 130), (80, 84, 98), TEXT))
    for i, (upper, lower, ink) in enumerate(looks):
        top = i * 16
        p.gradient(0, top, 26, top + 16, upper, lower)
        p.frame(0, top, 26, top + 16, FRAME_LIGHT, FRAME_DARK)
        letters(p, letter, 10, top + 4, ink)
    return p


LOOKS = ((FACE_TOP, TEXT), (ACCENT, (28, 24, 20)), ((110, 116, 130), TEXT))


def small_button(symbol, w=14, h=14):
    """A small button's three looks stacked (off, on, pressed), each with its
    symbol: dark on the lit face, light on the others."""
    p = Picture(w, 3 * h)
    for i, (upper, ink) in enumerate(LOOKS):
        p.gradient(0, i * h, w, i * h + h, upper, FACE_BOTTOM)
        p.frame(0, i * h, w, i * h + h, FRAME_LIGHT, FRAME_DARK)
        if symbol:
            draw_symbol(p, small_symbol(symbol, w, h), 0, i * h, w, h, ink)
    return p


# A box that carries the mixer's own text (a plug-in's name, a track's
# number) has one text colour for all its looks, the sections' BOX_TEXT: its
# lit look is a deeper amber and its pressed look a darker grey than a small
# button's, so that the light text reads on each (4.5 : 1 or better).
BOX_TEXT = TEXT
TEXT_LOOKS = ((FACE_TOP, FACE_BOTTOM), ((144, 84, 16), (96, 58, 20)), ((92, 98, 114), FACE_BOTTOM))


def sized_button(w, h, symbol=None):
    """A small button's three looks, stacked, as large as the button's box:
    a button that carries a text (a plug-in's name, a track's number) shows
    its face under the whole text, not a small square at its left."""
    if symbol:
        return small_button(symbol, w, h)
    p = Picture(w, 3 * h)
    for i, (upper, lower) in enumerate(TEXT_LOOKS):
        p.gradient(0, i * h, w, i * h + h, upper, lower)
        p.frame(0, i * h, w, i * h + h, FRAME_LIGHT, FRAME_DARK)
    return p


def text_box_keys(name):
    """A text box's text colour, and for the track number its text in the
    middle of the box rather than at the code's offset."""
    keys = ("textcolorRGB=%d,%d,%d" % BOX_TEXT,)
    if name == "TRACKINFO_BUTTON":
        keys += ("bbox2=0,0",)
    elif name == "MASTER_AUXDIRX_BUTTON":
        # "no effect" is two pixels narrower than the box; one pixel to the
        # right leaves two columns of face on either side of it.
        keys += ("bbox2=1,0",)
    return keys if SIZED_BUTTONS[name][3] is None else ()


# The buttons drawn at their own size: file, width, height, symbol.
SIZED_BUTTONS = {
    "TRACKINFO_BUTTON": ("btn_track.bmp", 22, 14, None),
    "DIRX_BUTTON": ("btn_fx.bmp", 46, 13, None),
    "DIRXSEL_BUTTON": ("btn_fxmenu.bmp", 12, 13, "menu"),
    "MASTER_AUXDIRX_BUTTON": ("btn_auxfx.bmp", 42, 14, None),
    "MASTERAUXDIRXSEL_BUTTON": ("btn_auxfxmenu.bmp", 8, 14, "menu"),
}


# The 14-pixel buttons, each with the picture of what it does: file, symbol,
# height of one look.
SMALL_BUTTONS = {
    "MASTER_TRACKLINK_BUTTON": ("btn_link.bmp", "link", 14),
    "TRACKLINK_BUTTON": ("btn_link.bmp", "link", 14),
    "STEREORESET_BUTTON": ("btn_reset.bmp", "reset", 14),
    "MASTER_INFO_BUTTON": ("btn_info.bmp", "info", 14),
    "AUDIOFXPAGE": ("btn_soundfx.bmp", "soundfx", 14),
    "AUDIOFXPAGE2": ("btn_vocoder.bmp", "vocoder", 14),
    "MASTER_DIRX_BUTTON": ("btn_plugin.bmp", "plugin", 14),
    "MASTERDIRXSEL_BUTTON": ("btn_menu.bmp", "menu", 14),
    "SCROLL_LEFT": ("btn_left.bmp", "left", 12),
    "SCROLL_RIGHT": ("btn_right.bmp", "right", 12),
    "VOLUMESECTION_BUTTON": ("btn_volume.bmp", "volume", 14),
    "TEMPOUP_BUTTON": ("btn_plus.bmp", "plus", 14),
    "RASTERUP_BUTTON": ("btn_plus.bmp", "plus", 14),
    "TEMPODOWN_BUTTON": ("btn_minus.bmp", "minus", 14),
    "RASTERDOWN_BUTTON": ("btn_minus.bmp", "minus", 14),
}


def small_keys(entry, h=14):
    file, _, look = entry
    return ("bitmap1=%s, 0, 0, +14, %d" % (file, h), "bitmap2=%s, 0, %d, +14, %d" % (file, look, h))


def sized_button_keys(name):
    file, w, h, _ = SIZED_BUTTONS[name]
    return ("bitmap1=%s, 0, 0, +%d, %d" % (file, w, h), "bitmap2=%s, 0, %d, +%d, %d" % (file, h, w, h))


def meter(lit, over=False):
    p = Picture(6, 200)
    for y in range(200):
        if (y % 4) == 3:
            colour = GROOVE
        elif over and not lit:
            colour = (70, 24, 20)
        elif not lit:
            colour = UNLIT
        elif y < 30:
            colour = LIT_HIGH
        elif y < 70:
            colour = LIT_MID
        else:
            colour = LIT_LOW
        p.fill(0, y, 6, y + 1, colour)
    return p


def scroll(part):
    """The tiled scroll bar's pieces, 12 high: the groove's tile, the
    thumb's middle tile and its left and right caps. The thumb wears a
    button's face and frame, so that it reads as part of the strips'
    controls and not as a bare slab over their names; the groove is sunken."""
    w = {"track": 8, "thumb": 8, "left": 3, "right": 3}[part]
    p = Picture(w, 12)
    if part == "track":
        p.gradient(0, 0, w, 12, GROOVE, (28, 30, 36))
        p.fill(0, 0, w, 1, FRAME_DARK)
        p.fill(0, 11, w, 12, FRAME_LIGHT)
        return p
    p.gradient(0, 0, w, 12, FACE_TOP, FACE_BOTTOM)
    p.fill(0, 0, w, 1, FRAME_LIGHT)
    p.fill(0, 11, w, 12, FRAME_DARK)
    if part == "left":
        p.fill(0, 0, 1, 11, FRAME_LIGHT)
    elif part == "right":
        p.fill(w - 1, 0, w, 12, FRAME_DARK)
    return p


POSITION_W, POSITION_H, POSITION_THUMB_W = 192, 28, 23


def position_track():
    """The play position's track: a sunken field with a groove along its
    middle and a tick every sixteenth of its travel."""
    p = Picture(POSITION_W, POSITION_H)
    p.fill(0, 0, POSITION_W, POSITION_H, GROOVE)
    p.frame(0, 0, POSITION_W, POSITION_H, FRAME_DARK, FRAME_LIGHT)
    mid = POSITION_H // 2
    left, right = POSITION_THUMB_W // 2, POSITION_W - POSITION_THUMB_W // 2
    p.fill(left, mid - 2, right, mid + 1, (4, 5, 8))
    p.fill(left, mid + 1, right, mid + 2, FRAME_LIGHT)
    for i in range(17):
        x = left + (right - 1 - left) * i // 16
        p.fill(x, 4, x + 1, 8 if i % 4 else 10, FRAME_LIGHT)
        p.fill(x, POSITION_H - (8 if i % 4 else 10), x + 1, POSITION_H - 4, FRAME_LIGHT)
    return p


def position_thumb():
    """The play position's thumb: a fader thumb on its side, its line in
    the accent colour marking the position."""
    p = Picture(POSITION_THUMB_W, POSITION_H)
    p.gradient(0, 0, POSITION_THUMB_W, POSITION_H, (150, 156, 168), (74, 78, 90))
    p.frame(0, 0, POSITION_THUMB_W, POSITION_H, (210, 214, 222), FRAME_DARK)
    p.fill(POSITION_THUMB_W // 2, 2, POSITION_THUMB_W // 2 + 1, POSITION_H - 2, ACCENT)
    # Square corners: the transport panel is drawn scaled to its window,
    # where a colour key's pixels would be smoothed into the picture.
    return p


def transport_background():
    p = Picture(360, 80)
    p.gradient(0, 0, 360, 80, (48, 52, 62), (28, 30, 36))
    p.frame(0, 0, 360, 80, FRAME_LIGHT, FRAME_DARK)
    p.fill(8, 8, 200, 36, GROOVE)
    return p


RECORD_RED = LIT_HIGH


def transport_button(symbol):
    p = Picture(28, 60)
    for i, (upper, ink) in enumerate(LOOKS):
        p.gradient(0, i * 20, 28, i * 20 + 20, upper, FACE_BOTTOM)
        p.frame(0, i * 20, 28, i * 20 + 20, FRAME_LIGHT, FRAME_DARK)
        if symbol == "record":
            # Red on every look, ringed dark where the face is lit.
            if i == 1:
                draw_symbol(p, disc(14, 10, 6), 0, i * 20, 28, 20, FRAME_DARK)
            draw_symbol(p, transport_symbol(symbol), 0, i * 20, 28, 20, RECORD_RED)
        else:
            draw_symbol(p, transport_symbol(symbol), 0, i * 20, 28, 20, ink)
    return p


def dialog_section():
    heights = {"aux_height": 58, "fx_height": 0, "main_height": 262, "eq_height": 0, "input_height": 0,
               "aux_height2": 0, "fx_height2": 0, "input_height0": 0, "aux_height0": 34, "fx_height0": 0,
               "eq_height0": 0, "midi_height0": 0, "midi_height": 0, "midi_height2": 0, "input_height2": 0,
               "eq_height2": 0, "info_height0": 0, "info_height": 33}
    lines = ["[dialog]", "; The mixer panel for eight strips; the reader widens the scroll bar for more.",
             "bbox=0,0,+635,435", "caption=0", "resize=1", "globaldrag=0", "child=0", "frames=1",
             "backgroundmode=parts", "textcolorRGBglobal=224,228,236", "textcolorRGBglobalinactive=128,130,136",
             "tail_top=0"]
    lines += ["%s=%d" % (k, v) for k, v in heights.items()]
    lines += ["track_height=435", "head_width=0", "track_width=132", "master_width=107", "tail_width=0",
              "mixer_height=435", "init_vistracks=8", "visible_auxes=2", "visible_masterdirectxslots=0",
              "visible_trackpluginslots=0", "visible_snapshots=0", "fader_minDB=-70", "itu_surround=0",
              "print_snapshot_numbers=0", "transport=0", "tracks_single=0", "tracks_verticalpairs=0",
              "eq_bypassswitch=0", "aux_bypassswitch=0", "aux_nodestination=0", "tiled_scrollbar=1",
              "paint_selections_complete_track=0", "separate_record_button=0", "separate_midiin_button=0",
              "clr_knobmark=250,250,250", "clr_knobmarkdef=120,120,120", "clr_grayedpeak=200,200,200",
              "clr_active_snapshot_text=240,0,0", "zoomed_faderscale=60", "showplaystate=1", "showoscistate=0",
              "paint_selections=3"]
    lines += ["%s=%s" % (k, "40,44,54") for k in ("clr_auxbg1", "clr_auxbg2", "clr_delbg1", "clr_delbg2",
                                                  "clr_equbg1", "clr_equbg2", "clr_panbg1", "clr_panbg2",
                                                  "clr_volbg1", "clr_volbg2", "clr_rightbg1", "clr_rightbg2",
                                                  "clr_value")]
    return lines


def knob_keys(face):
    return ["bitmap0=%s" % face, "r_outside=11", "r_inside=4", "r_xoffset=15", "r_yoffset=16",
            "textcolorRGB=240,170,60", "textcolorRGBdefault=150,156,168"]


def strip_sections():
    s = []

    def section(name, *lines):
        s.append("")
        s.append("[%s]" % name)
        s.extend(lines)

    section("VOLUME_FADER", "track=2", "bbox=12,150,+30,200", "bitmap0=fader_track.bmp",
            "bitmap1=fader_thumb.bmp, 0, 0, +26, 39", "transparency=255,0,255", "bitmap2=fader_thumb_def.bmp",
            "transparency=255,0,255", "bitmap3=fader_mark.bmp", "bitmap4=fader_zoom.bmp", "vbox=2, 204, 48, 218", "textcolorRGB=224,228,236", "textsize=1", "visualgroup=main")
    section("PAN_KNOB", "track=2", "bbox=18,100,+30,32", *knob_keys("knob_pan.bmp"), "visualgroup=pan")
    for column, x in ((0, 3), (1, 33)):
        section("AUX_KNOB", "track=2", "column=%d" % column, "bbox=%d,40,+30,32" % x, *knob_keys("knob_aux.bmp"),
                "visualgroup=aux")
    for name, face, x in (("EQ_KNOB", "knob_equ.bmp", 3), ("EQFREQ_KNOB", "knob_eqd.bmp", 3),
                          ("EQQ_KNOB", "knob_eqd.bmp", 3)):
        for column in range(3):
            section(name, "track=2", "column=%d" % column, "bbox=%d,%d,+30,32" % (x + column * 20, 40),
                    *knob_keys(face), "visualgroup=eq")
    for name, face in (("DYN_KNOB", "knob_dyn.bmp"), ("DELAY_KNOB", "knob_del.bmp"), ("DIST_KNOB", "knob_dyn.bmp"),
                       ("DYNTHRESH_KNOB", "knob_dyn.bmp"), ("DELAYLEN_KNOB", "knob_del.bmp")):
        section(name, "track=2", "bbox=18,40,+30,32", *knob_keys(face), "visualgroup=fx")
    for column, x in ((0, 44), (1, 52)):
        section("TRACK_PEAKMETER", "track=2", "column=%d" % column, "bbox=%d,150,+6,200" % x,
                "bitmap0=meter_off.bmp", "bitmap1=meter_on.bmp", "bitmap2=meter_over.bmp", "visualgroup=main")
    section("MUTE_BUTTON", "track=2", "bbox=6,380,+26,16", "bitmap1=btn_mute.bmp, 0, 0, +26, 16",
            "bitmap2=btn_mute.bmp, 0, 16, +26, 16", "bitmap3=btn_mute.bmp, 0, 32, +26, 16", "visualgroup=main")
    section("SOLO_BUTTON", "track=2", "bbox=34,380,+26,16", "bitmap1=btn_solo.bmp, 0, 0, +26, 16",
            "bitmap2=btn_solo.bmp, 0, 16, +26, 16", "bitmap3=btn_solo.bmp, 0, 32, +26, 16", "visualgroup=main")
    section("TEXT_INFO", "track=2", "bbox=3,405,+60,15", "textoptions=2", "textsize=1",
            "textcolorRGB=224,228,236", "visualgroup=main")
    section("TRACKLINK_BUTTON", "track=2", "bbox=44,4,+14,14", "bitmap1=btn_link.bmp, 0, 0, +14, 14",
            "bitmap2=btn_link.bmp, 0, 14, +14, 14", "visualgroup=aux0")
    # The head row of a strip: the track number, the link, the plug-in button
    # with its text and its menu button.
    for name, box in (("TRACKINFO_BUTTON", "4,4,+22,14"), ("DIRX_BUTTON", "4,19,+46,13"),
                      ("DIRXSEL_BUTTON", "50,19,+12,13")):
        section(name, "track=2", "bbox=%s" % box, *sized_button_keys(name), *text_box_keys(name),
                "visualgroup=aux0")
    # Buttons this skin leaves out of sight.
    for name in ("AUTO_BUTTON", "TRACKINFO2_BUTTON", "TRACKMONITORING_BUTTON", "TRACKINPUT_BUTTON",
                 "HIDE_SUBCHANNELS", "CLIP_BUTTON", "TRACK_PEAKMETER_TYPE", "LOCK_ARRANGER_BUTTON", "PHASE_BUTTON"):
        section(name, "track=2", "bbox=-100,-100,+14,14", "visualgroup=aux0")
    for column in range(8):
        section("TRACK_PLUGINSLOT", "track=2", "column=%d" % column, "bbox=4,%d,+48,12" % (40 + column * 12),
                "text=0", "visualgroup=fx")
        section("TRACK_PLUGINSLOT_MENU", "track=2", "column=%d" % column, "bbox=52,%d,+10,12" % (40 + column * 12),
                "visualgroup=fx")
    section("SURPAN_DISPLAY", "track=2", "bbox=8,96,+50,40", "bbox2=2,2,48,38", "visualgroup=surpan")
    for name, text in (("STATICTEXT_MUTE", "Mute"), ("STATICTEXT_SOLO", "Solo"), ("STATICTEXT_DIRX", "DirX"),
                       ("STATICTEXT_AUTO", "Auto")):
        section(name, "track=2", "bbox=6,396,+26,10", 'text="%s"' % text, "textoptions=2", "colorreplace=0")
    section("TRACK_TIME_SHIFT_EDIT", "track=2", "bbox=4,4,+58,14", "colorrect=0,0,0,0")
    return s


def master_sections():
    s = []

    def section(name, *lines):
        s.append("")
        s.append("[%s]" % name)
        s.extend(lines)

    section("GROUP_HEAD", "bbox=0,0,+0,435")
    section("GROUP_TRACKS", "bbox=0,0,+528,435")
    section("GROUP_MASTER", "bbox=528,0,+107,435", "bitmap0=ms_master.bmp")
    section("GROUP_MASTER2", "bbox=528,0,+107,435", "bitmap0=ms_master1.bmp")
    section("GROUP_SURROUND", "bbox=528,0,+0,435")
    section("GROUP_TAIL", "bbox=635,0,+0,435")
    for column, x in ((0, 10), (1, 50)):
        section("MASTER_VOLUME_FADER", "column=%d" % column, "bbox=%d,150,+30,200" % x, "bitmap0=fader_track_ms.bmp",
                "bitmap1=fader_thumb.bmp, 0, 0, +26, 39", "transparency=255,0,255",
                "bitmap2=fader_thumb_def.bmp", "transparency=255,0,255", "vbox=0, 204, 30, 218", "textcolorRGB=224,228,236", "textsize=1",
                "visualgroup=main")
        section("MASTER_PEAKMETER", "column=%d" % column, "bbox=%d,150,+6,200" % (88 + column * 8),
                "bitmap0=meter_off.bmp", "bitmap1=meter_on.bmp", "bitmap2=meter_over.bmp", "visualgroup=main")
        section("MASTER_AUX_KNOB", "column=%d" % column, "bbox=%d,40,+30,32" % (12 + column * 50),
                *knob_keys("knob_aux_ms.bmp"), "visualgroup=aux")
        section("PEAK_DISPLAY", "column=%d" % column, "bbox=%d,376,+40,14" % (8 + column * 48), "textoptions=2",
                "textsize=1", "visualgroup=main")
        section("STATICTEXT_PEAK", "column=%d" % column, "bbox=%d,390,+40,10" % (8 + column * 48), 'text="Peak"',
                "textoptions=2", "visualgroup=main")
    for name in ("MASTER_EQ_KNOB", "MASTER_EQFREQ_KNOB"):
        for column in range(3):
            section(name, "column=%d" % column, "bbox=%d,100,+30,32" % (4 + column * 34), *knob_keys("knob_equ.bmp"),
                    "visualgroup=main")
    for name in ("MASTER_FFT_KNOB", "MASTER_STE_KNOB"):
        section(name, "bbox=38,100,+30,32", *knob_keys("knob_dyn.bmp"), "visualgroup=main")
    section("CLOSE_BUTTON", "bbox=89,4,+14,14", "bitmap1=btn_close.bmp, 0, 0, +14, 14",
            "bitmap2=btn_close.bmp, 0, 14, +14, 14", "bitmap3=btn_close.bmp, 0, 28, +14, 14")
    # The master's row of small buttons; the others stay out of sight.
    small = ("MASTER_TRACKLINK_BUTTON", "STEREORESET_BUTTON", "MASTER_INFO_BUTTON", "AUDIOFXPAGE", "AUDIOFXPAGE2")
    for i, name in enumerate(small):
        section(name, "bbox=%d,4,+14,14" % (4 + i * 16), *small_keys(SMALL_BUTTONS[name]), "visualgroup=aux0")
    for name in ("MASTER_NORM_BUTTON", "MASTER_FFT_BUTTON", "MASTER_DEHISSER_BUTTON", "MASTER_STE_BUTTON",
                 "AUXMUTE_BUTTON", "FXMUTE_BUTTON", "AUXRESET_BUTTON", "FXRESET_BUTTON", "EQRESET_BUTTON",
                 "MONORESET_BUTTON", "AUXINFO", "PEAKRESET"):
        section(name, "bbox=-100,-100,+14,14")
    # The head has no width in this skin: its buttons stay out of sight.
    for name in ("OSCI", "HELP", "SHOWAUXFX_BUTTON", "SHOWTRACKS_BUTTON", "LOADSETUP_BUTTON", "SAVESETUP_BUTTON"):
        section(name, "bbox=-100,-100,+14,14")
    # The scroll buttons at either end of the scroll bar, below the strips.
    section("SCROLL_LEFT", "bbox=0,422,+14,12", *small_keys(SMALL_BUTTONS["SCROLL_LEFT"], 12))
    section("SCROLL_RIGHT", "bbox=514,422,+14,12", *small_keys(SMALL_BUTTONS["SCROLL_RIGHT"], 12))
    # Each aux bus's effect button with its text and its menu button; the
    # master chain's buttons below them.
    # Each aux button holds "no effect" in the mixer's font; the second
    # bus's menu button ends where the close button above it ends, with as
    # much of the master's ground between it and the master's edge.
    for name, x, y, w in (("MASTER_AUXDIRX_BUTTON", 3, 20, 42), ("MASTERAUXDIRXSEL_BUTTON", 45, 20, 8),
                          ("MASTER_DIRX_BUTTON", 4, 110, 14), ("MASTERDIRXSEL_BUTTON", 20, 110, 14)):
        keys = sized_button_keys(name) if name in SIZED_BUTTONS else small_keys(SMALL_BUTTONS[name])
        if name in SIZED_BUTTONS:
            keys += text_box_keys(name)
        for column in range(2):
            section(name, "column=%d" % column, "bbox=%d,%d,+%d,14" % (x + column * (50 if y < 34 else 51), y, w), *keys,
                    "visualgroup=%s" % ("aux0" if y < 34 else "main"))
    for column in range(2):
        section("MASTER_AUXEXT_BUTTON", "column=%d" % column, "bbox=-100,-100,+14,14")
    for column in range(8):
        section("MASTER_PLUGINSLOT", "column=%d" % column, "bbox=4,%d,+88,12" % (140 + column * 12), "text=0",
                "visualgroup=main")
        section("MASTER_PLUGINSLOT_MENU", "column=%d" % column, "bbox=92,%d,+11,12" % (140 + column * 12),
                "visualgroup=main")
    for name in ("MASTER_FFT_EDIT", "MASTER_DEHISSER_EDIT"):
        section(name, "bbox=4,120,+60,14", "visualgroup=main")
    texts = {"STATICTEXT_VOLUME": "Master", "STATICTEXT_AUX1": "AUX 1", "STATICTEXT_AUX2": "AUX 2",
             "STATICTEXT_DELAY": "Delay", "STATICTEXT_DYN": "Dyn", "STATICTEXT_EQ": "EQ", "STATICTEXT_PAN": "Pan",
             "STATICTEXT_MASTERAUX": "AUX", "STATICTEXT_MASTERCOMP": "Comp", "STATICTEXT_MASTERLIMITER": "Limit",
             "STATICTEXT_MASTEREQ": "EQ", "STATICTEXT_MASTERFFT": "FFT", "STATICTEXT_MASTERDEHISS": "Dehiss",
             "STATICTEXT_MASTERSTEREO": "Stereo", "STATICTEXT_SURFILTER": "Filter", "STATICTEXT_SURSOLO": "Solo",
             "STATICTEXT_SURDIRX": "DirX", "STATICTEXT_MASTERDIRX": "DirX"}
    for name, text in texts.items():
        y = 410 if name == "STATICTEXT_VOLUME" else 24
        section(name, "bbox=4,%d,+99,%d" % (y, 20 if y == 410 else 10), 'text="%s"' % text, "textoptions=3",
                "textsize=3" if y == 410 else "textsize=1", "textcolorRGB=240,170,60" if y == 410 else
                "textcolorRGB=150,156,168", "visualgroup=main" if y == 410 else "visualgroup=aux0")
    for name, count in (("STATICTEXT_MASTERAUXDIRX", 2), ("STATICTEXT_MASTERAUXEXT", 2), ("STATICTEXT_SURTRACK", 6),
                        ("STATICLINE_MASTER", 3)):
        for column in range(count):
            section(name, "column=%d" % column, "bbox=4,%d,+99,1" % (36 + column * 2), "text=0", "visualgroup=aux")
    section("SCROLL_BAR", "bbox=14,422,+500,12", "bitmap0=scroll_track.bmp", "bitmap1=scroll_thumb.bmp",
            "bitmap2=scroll_thumb_left.bmp", "bitmap3=scroll_thumb_right.bmp",
            "clr_scroll=170,170,170", "clr_scrollsmall=100,100,100", "clr_outlight=200,200,200",
            "clr_outdark=40,40,40", "frames=1")
    return s


def transport_ini():
    lines = ["; The transport panel; its window's size sets its zoom.", "[dialog]", "bbox=0,0,+360,80", "caption=0",
             "resize=1", "globaldrag=1", "frames=1",
             "backgroundmode=single", "textcolorRGBglobal=224,228,236", "textcolorRGBglobalinactive=128,130,136"]

    def section(name, *more):
        lines.append("")
        lines.append("[%s]" % name)
        lines.extend(more)

    section("POSITION_CONTROL", "bbox=8,8,+%d,%d" % (POSITION_W, POSITION_H), "bitmap0=tr_position.bmp",
            "bitmap1=tr_position_thumb.bmp")
    section("RANGESTART_DISPLAY", "bbox=8,38,+120,14", "textsize=1")
    buttons = ("PLAY_BUTTON", "STOP_BUTTON", "FFWD_BUTTON", "FBWD_BUTTON", "REWIND_BUTTON", "RECORD_BUTTON",
               "LOOP_BUTTON")
    for i, name in enumerate(buttons):
        section(name, "bbox=%d,52,+28,20" % (8 + i * 30), "bitmap1=tr_%s.bmp, 0, 0, +28, 20" % name.split("_")[0].lower(),
                "bitmap2=tr_%s.bmp, 0, 20, +28, 20" % name.split("_")[0].lower(),
                "bitmap3=tr_%s.bmp, 0, 40, +28, 20" % name.split("_")[0].lower())
    section("CLOSE_BUTTON", "bbox=342,4,+14,14", "bitmap1=btn_close.bmp, 0, 0, +14, 14",
            "bitmap2=btn_close.bmp, 0, 14, +14, 14", "bitmap3=btn_close.bmp, 0, 28, +14, 14")
    for column in range(2):
        section("PEAKMETERS", "column=%d" % column, "bbox=%d,8,+6,64" % (330 - column * 8),
                "bitmap0=meter_off.bmp, 0, 136, +6, 64", "bitmap1=meter_on.bmp, 0, 136, +6, 64")
    section("VOLUMESECTION_BUTTON", "bbox=230,52,+14,14", *small_keys(SMALL_BUTTONS["VOLUMESECTION_BUTTON"]))
    # The volume knob inside the panel's frame, beside its button.
    section("VOLUME_CONTROL", "bbox=250,46,+30,32", "controltype=0", *knob_keys("knob_tr_volume.bmp"))
    section("TEMPO_CONTROL", "bbox=206,8,+30,32", "controltype=0", *knob_keys("knob_tr_tempo.bmp"))
    # The displays end 6 pixels before their step buttons, so that the text
    # keeps a gap at every zoom of the panel.
    section("TEMPO_DISPLAY", "bbox=236,8,+50,14", "textsize=1", "textoptions=2")
    section("RASTER_DISPLAY", "bbox=236,24,+50,14", "textsize=1", "textoptions=2")
    for name, x, y in (("TEMPOUP_BUTTON", 292, 8), ("TEMPODOWN_BUTTON", 306, 8),
                              ("RASTERUP_BUTTON", 292, 24), ("RASTERDOWN_BUTTON", 306, 24)):
        section(name, "bbox=%d,%d,+14,14" % (x, y), *small_keys(SMALL_BUTTONS[name]))
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data", "Bitmaps")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    mixer = ["; The mixer's skin: the layout of the dialog, then each section's controls."]
    mixer += dialog_section() + master_sections() + strip_sections()
    write_file(out, "mixer.ini", "\n".join(mixer) + "\n")
    write_file(out, "transport.ini", transport_ini())
    pictures = {
        "ms_track.bmp": strip_background(False), "ms_track1.bmp": strip_background(True),
        "ms_master.bmp": master_background(False), "ms_master1.bmp": master_background(True),
        "ms_left.bmp": left_background(), "ms_left1.bmp": left_background(),
        "fader_track.bmp": fader_track(), "fader_zoom.bmp": fader_track(True),
        "fader_track_ms.bmp": fader_track(False, MASTER_TOP, MASTER_BOTTOM),
        "fader_thumb.bmp": fader_thumb(False), "fader_thumb_def.bmp": fader_thumb(True),
        "fader_mark.bmp": fader_mark(),
        "knob_equ.bmp": knob_face((90, 150, 210)),
        "knob_dyn.bmp": knob_face((210, 150, 80)), "knob_del.bmp": knob_face((150, 110, 200)),
        "knob_eqd.bmp": knob_face((70, 120, 170)),
        "knob_pan.bmp": knob_face((150, 156, 168), STRIP_GROUND, 100),
        "knob_aux.bmp": knob_face((110, 190, 130), STRIP_GROUND, 40),
        "knob_aux_ms.bmp": knob_face((110, 190, 130), MASTER_GROUND, 40),
        "knob_tr_volume.bmp": knob_face((150, 156, 168), TRANSPORT_GROUND, 46),
        "knob_tr_tempo.bmp": knob_face((210, 150, 80), TRANSPORT_GROUND, 8),
        "btn_mute.bmp": button_sheet("M", (230, 80, 60)), "btn_solo.bmp": button_sheet("S", (240, 200, 60)),
        "btn_close.bmp": small_button("close"),
        "meter_off.bmp": meter(False), "meter_on.bmp": meter(True), "meter_over.bmp": meter(False, True),
        "scroll_track.bmp": scroll("track"), "scroll_thumb.bmp": scroll("thumb"),
        "scroll_thumb_left.bmp": scroll("left"), "scroll_thumb_right.bmp": scroll("right"),
        "transport_back.bmp": transport_background(),
        "tr_position.bmp": position_track(), "tr_position_thumb.bmp": position_thumb(),
    }
    for file, w, h, glyph in SIZED_BUTTONS.values():
        pictures[file] = sized_button(w, h, glyph)
    for name in ("play", "stop", "ffwd", "fbwd", "rewind", "record", "loop"):
        pictures["tr_%s.bmp" % name] = transport_button(name)
    for file, symbol, h in set(SMALL_BUTTONS.values()):
        pictures[file] = small_button(symbol, 14, h)
    for name, picture in pictures.items():
        write_file(out, name, picture.bmp_bytes())


if __name__ == "__main__":
    main()
