#!/usr/bin/env python3
"""Writes the skin folder data/Bitmaps/jxgui.4.0/: the control template file,
the dialog skin files and every bitmap they name.

Run from anywhere:  python3 tools/skins/make_skins.py [output folder]
The output is committed; run the script again after changing it.  It uses the
Python standard library only and writes the same bytes on every run.

Bitmaps are 24-bit, bottom-up BMP files (large sheets of few colours 8-bit).  Magenta (255, 0, 255) is the
transparent colour of the skins.
"""

import os
import struct
import sys

from glyphs5x7 import DESCENDERS, GLYPHS

MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# The palette of the skin.
FRAME_DARK = (24, 28, 36)
FRAME_LIGHT = (104, 112, 128)
FACE_TOP = (78, 84, 98)
FACE_BOTTOM = (52, 56, 66)
DIALOG_BACK = (40, 44, 54)
CAPTION_BAND = (28, 32, 42)
ACCENT = (232, 150, 40)
TEXT = (224, 228, 236)
DISABLED_FACE = (70, 72, 76)
DISABLED_TEXT = (128, 130, 136)
# The disabled combo box: its field, arrow part and arrow are the enabled
# ones dimmed toward the dialog's ground (40, 44, 54).
COMBO_DISABLED_FIELD = (34, 38, 48)
COMBO_DISABLED_TOP = (58, 63, 75)
COMBO_DISABLED_BOTTOM = (46, 50, 60)
COMBO_DISABLED_LIGHT = (72, 78, 92)
COMBO_DISABLED_ARROW = (104, 108, 118)


class Picture:
    """A plain RGB picture, origin top left."""

    def __init__(self, width, height, colour=MAGENTA):
        self.width = width
        self.height = height
        self.rows = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def fill(self, left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, self.height)):
            row = self.rows[y]
            for x in range(max(left, 0), min(right, self.width)):
                row[x] = colour

    def gradient(self, left, top, right, bottom, upper, lower):
        span = max(bottom - top - 1, 1)
        for y in range(top, bottom):
            t = (y - top) / span
            colour = tuple(int(round(a + (b - a) * t)) for a, b in zip(upper, lower))
            self.fill(left, y, right, y + 1, colour)

    def frame(self, left, top, right, bottom, light, dark):
        """A one-pixel bevel: light top and left, dark bottom and right."""
        self.fill(left, top, right, top + 1, light)
        self.fill(left, top, left + 1, bottom, light)
        self.fill(left, bottom - 1, right, bottom, dark)
        self.fill(right - 1, top, right, bottom, dark)

    def round_corners(self):
        """Cut the four corner pixels to the transparent colour."""
        for x, y in ((0, 0), (self.width - 1, 0), (0, self.height - 1),
                     (self.width - 1, self.height - 1)):
            self.put(x, y, MAGENTA)

    def blit(self, other, x, y):
        for row in range(other.height):
            for col in range(other.width):
                self.put(x + col, y + row, other.rows[row][col])

    def bmp_bytes(self):
        stride = (self.width * 3 + 3) & ~3
        pad = b"\0" * (stride - self.width * 3)
        pixels = bytearray()
        for row in reversed(self.rows):
            for r, g, b in row:
                pixels += bytes((b, g, r))
            pixels += pad
        header_size = 14 + 40
        file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
        info_header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0,
                                  len(pixels), 2835, 2835, 0, 0)
        return file_header + info_header + bytes(pixels)

    def bmp8_bytes(self):
        """The picture as an 8-bit BMP with its own colour table, a quarter of
        the 24-bit size; pictures of more than 256 colours stay 24-bit."""
        colours = sorted({c for row in self.rows for c in row})
        if len(colours) > 256:
            return self.bmp_bytes()
        index = {c: i for i, c in enumerate(colours)}
        stride = (self.width + 3) & ~3
        pad = b"\0" * (stride - self.width)
        pixels = bytearray()
        for row in reversed(self.rows):
            pixels += bytes(index[c] for c in row)
            pixels += pad
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
        header_size = 14 + 40 + len(table)
        file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
        info_header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 8, 0,
                                  len(pixels), 2835, 2835, len(colours), len(colours))
        return file_header + info_header + table + bytes(pixels)


def write_file(folder, name, data):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"newline": "\n", "encoding": "utf-8"})) as out:
        out.write(data)


# ----------------------------------------------------------------- bitmaps --

def button_face(state):
    """The push-button face, drawn as a nine-part picture (borders 3).  The
    button covers its whole rectangle with it, so it has no key colour."""
    pic = Picture(48, 22)
    if state == "disabled":
        pic.fill(0, 0, 48, 22, DISABLED_FACE)
        pic.frame(0, 0, 48, 22, FRAME_LIGHT, FRAME_DARK)
    elif state == "pressed":
        pic.gradient(0, 0, 48, 22, FACE_BOTTOM, FACE_TOP)
        pic.frame(0, 0, 48, 22, FRAME_DARK, FRAME_LIGHT)
    else:
        pic.gradient(0, 0, 48, 22, FACE_TOP, FACE_BOTTOM)
        pic.frame(0, 0, 48, 22, FRAME_LIGHT, FRAME_DARK)
        if state == "hilite":
            pic.frame(1, 1, 47, 21, ACCENT, ACCENT)
    return pic


def check_box(state):
    """The check box, 24 x 16: the box on the dialog's ground; the ground
    right of the box is stretched under the label.  The pressed picture is
    the ticked box; a ticked box that is disabled keeps its tick in the
    disabled text colour on the disabled box."""
    pic = Picture(24, 16, DIALOG_BACK)
    disabled = state in ("disabled", "disabled_checked")
    face = DISABLED_FACE if disabled else FACE_BOTTOM
    pic.fill(0, 1, 14, 15, face)
    edge = ACCENT if state == "hilite" else FRAME_LIGHT
    pic.frame(0, 1, 14, 15, FRAME_DARK, edge)
    if state in ("pressed", "disabled_checked"):
        mark = DISABLED_TEXT if disabled else ACCENT
        tick = [(3, 8), (4, 9), (5, 10), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5)]
        for x, y in tick:
            pic.fill(x, y, x + 1, y + 2, mark)
    return pic


def radio_button(state):
    """The radio button, 24 x 16, beside the check box: a round hole of 14 x
    14 pixels on the dialog's ground, the ground right of it stretched under
    the label.  The pressed picture is the chosen button, a dot in the hole;
    a chosen button that is disabled keeps its dot in the disabled text
    colour."""
    pic = Picture(24, 16, DIALOG_BACK)
    disabled = state in ("disabled", "disabled_checked")
    face = DISABLED_FACE if disabled else FACE_BOTTOM
    edge = ACCENT if state == "hilite" else FRAME_LIGHT
    # A disc of radius 6.5 around (7, 8): its rim dark above and left, light
    # below and right, as the check box's sunken frame.
    for y in range(1, 15):
        for x in range(0, 14):
            dx, dy = x + 0.5 - 7, y + 0.5 - 8
            d = (dx * dx + dy * dy) ** 0.5
            if d <= 5.6:
                pic.put(x, y, face)
            elif d <= 6.8:
                pic.put(x, y, FRAME_DARK if dx + dy < 0 else edge)
    if state in ("pressed", "disabled_checked"):
        mark = DISABLED_TEXT if disabled else ACCENT
        for y in range(1, 15):
            for x in range(0, 14):
                dx, dy = x + 0.5 - 7, y + 0.5 - 8
                if dx * dx + dy * dy <= 2.6 * 2.6:
                    pic.put(x, y, mark)
    return pic


def close_button(state):
    """The caption close button: a cross on a square plate, 14 x 14."""
    plate = {"standard": FACE_TOP, "pressed": FACE_BOTTOM, "hilite": ACCENT,
             "disabled": DISABLED_FACE}[state]
    pic = Picture(14, 14, plate)
    if state == "pressed":
        pic.frame(0, 0, 14, 14, FRAME_DARK, FRAME_LIGHT)
    else:
        pic.frame(0, 0, 14, 14, FRAME_LIGHT, FRAME_DARK)
    cross = DISABLED_TEXT if state == "disabled" else TEXT
    for i in range(4, 10):
        pic.put(i, i, cross)
        pic.put(13 - i, i, cross)
    return pic


METER_OFF = (30, 36, 30)
METER_LOW = (60, 200, 80)
METER_HIGH = (240, 200, 40)
METER_TOP = (230, 60, 40)


def meter(lit):
    """The level meter, 12 x 120, segments of 3 pixels with a 1-pixel gap:
    unlit (dark) or lit (green, yellow in the upper quarter, red at the top).
    The meter takes the picture's size."""
    pic = Picture(12, 120, FRAME_DARK)
    for top in range(0, 120, 4):
        if not lit:
            colour = METER_OFF
        elif top < 12:
            colour = METER_TOP
        elif top < 36:
            colour = METER_HIGH
        else:
            colour = METER_LOW
        pic.fill(1, top, 11, top + 3, colour)
    return pic


def spin_half(upper, state):
    """One half of the spin button, 16 x 10: a plate with an arrow."""
    plate = {"standard": FACE_TOP, "pressed": FACE_BOTTOM, "hilite": FACE_TOP}[state]
    pic = Picture(16, 10, plate)
    if state == "pressed":
        pic.frame(0, 0, 16, 10, FRAME_DARK, FRAME_LIGHT)
    else:
        pic.frame(0, 0, 16, 10, FRAME_LIGHT, FRAME_DARK)
    arrow = ACCENT if state == "hilite" else TEXT
    for i in range(4):
        y = 3 + i if upper else 6 - i
        pic.fill(8 - i, y, 8 + i, y + 1, arrow)
    return pic


SCROLL = 14  # thickness of the scroll bars, and the length of their arrow buttons


def scroll_arrows(state):
    """The scroll bar's arrow buttons in one state, side by side: up, down,
    left, right, each SCROLL x SCROLL."""
    plate = {"standard": FACE_TOP, "pressed": FACE_BOTTOM, "hilite": FACE_TOP}[state]
    arrow = ACCENT if state == "hilite" else TEXT
    pic = Picture(4 * SCROLL, SCROLL)
    for index, direction in enumerate(("up", "down", "left", "right")):
        left = index * SCROLL
        pic.gradient(left, 0, left + SCROLL, SCROLL, plate, FACE_BOTTOM if state != "pressed" else plate)
        if state == "pressed":
            pic.frame(left, 0, left + SCROLL, SCROLL, FRAME_DARK, FRAME_LIGHT)
        else:
            pic.frame(left, 0, left + SCROLL, SCROLL, FRAME_LIGHT, FRAME_DARK)
        for i in range(4):
            if direction in ("up", "down"):
                y = 5 + i if direction == "up" else 8 - i
                pic.fill(left + 7 - i, y, left + 7 + i, y + 1, arrow)
            else:
                x = 5 + i if direction == "left" else 8 - i
                pic.fill(left + x, 7 - i, left + x + 1, 7 + i, arrow)
    return pic


def scroll_track():
    """The scroll bar's groove, stretched along the track: vertical (SCROLL x
    32) at the left, horizontal (32 x SCROLL) beside it."""
    pic = Picture(SCROLL + 32, 32, MAGENTA)
    pic.fill(0, 0, SCROLL, 32, CAPTION_BAND)
    pic.fill(0, 0, 1, 32, FRAME_DARK)
    pic.fill(SCROLL - 1, 0, SCROLL, 32, FRAME_DARK)
    pic.fill(SCROLL, 0, SCROLL + 32, SCROLL, CAPTION_BAND)
    pic.fill(SCROLL, 0, SCROLL + 32, 1, FRAME_DARK)
    pic.fill(SCROLL, SCROLL - 1, SCROLL + 32, SCROLL, FRAME_DARK)
    return pic


def scroll_thumb():
    """The scroll thumb, a nine-part picture (borders 1) whose grip the track
    keeps unscaled: vertical (SCROLL - 2 x 40) at the left, horizontal
    (40 x SCROLL - 2) beside it."""
    t = SCROLL - 2
    pic = Picture(t + 40, 40, MAGENTA)
    pic.fill(0, 0, t, 40, FACE_TOP)
    pic.frame(0, 0, t, 40, FRAME_LIGHT, FRAME_DARK)
    for y in (17, 19, 21):
        pic.fill(3, y, t - 3, y + 1, FRAME_LIGHT)
    pic.fill(t, 0, t + 40, t, FACE_TOP)
    pic.frame(t, 0, t + 40, t, FRAME_LIGHT, FRAME_DARK)
    for x in (17, 19, 21):
        pic.fill(t + x, 3, t + x + 1, t - 3, FRAME_LIGHT)
    pic.put(0, 0, MAGENTA)
    pic.put(t - 1, 0, MAGENTA)
    pic.put(0, 39, MAGENTA)
    pic.put(t - 1, 39, MAGENTA)
    pic.put(t, 0, MAGENTA)
    pic.put(t + 39, 0, MAGENTA)
    pic.put(t, t - 1, MAGENTA)
    pic.put(t + 39, t - 1, MAGENTA)
    return pic


def scroll_end():
    """The end pieces beyond the arrow buttons: a dark cap, vertical (SCROLL
    x 2) at the top, horizontal (2 x SCROLL) below it."""
    pic = Picture(SCROLL, 2 + SCROLL, FRAME_DARK)
    return pic


def list_background():
    """The ground of skinned lists, a nine-part picture (borders 2): a face a
    shade darker than the edit fields', sunk into the dialog by a dark and a
    light edge. The list draws its unselected rows in a fixed grey
    (113, 125, 139); on this ground they read at 4.6 : 1 (on the edit fields'
    face they would read at 3.9 : 1, and no lighter ground gets them to 4.5)."""
    pic = Picture(32, 32, (12, 14, 20))
    pic.frame(0, 0, 32, 32, FRAME_DARK, FRAME_LIGHT)
    return pic


def ocl_views(pressed):
    """The grounds of the content library's views, 240 x 120: the category
    tree's (0-119), the dark field of the program's lists, with its scroll
    column and arrow caps at the right and its groove below; the result
    list's (120-239), the same dark field under the tiles, with the grooves
    of its scroll bars. Nine-part pictures whose frames and grooves stay
    unscaled. Pressed, the frame takes the accent."""
    tree_ground, list_ground = (28, 32, 40), (28, 32, 40)
    pic = Picture(240, 120, FRAME_DARK)
    for left, ground in ((0, tree_ground), (120, list_ground)):
        if pressed:
            pic.fill(left, 0, left + 120, 120, ACCENT)
        pic.fill(left + 1, 1, left + 119, 119, ground)
        pic.frame(left + 1, 1, left + 119, 119, ACCENT if pressed else FRAME_LIGHT,
                  ACCENT if pressed else FRAME_LIGHT)
    # The tree: scroll column, its arrow caps, the groove below.
    pic.fill(105, 2, 118, 104, CAPTION_BAND)
    pic.fill(2, 105, 118, 118, CAPTION_BAND)
    for top in (2, 79):
        pic.gradient(105, top, 118, top + 25, FACE_TOP, FACE_BOTTOM)
        pic.frame(105, top, 118, top + 25, FRAME_LIGHT, FRAME_DARK)
    for row in range(4):
        pic.fill(111 - row, 12 + row, 112 + row, 13 + row, TEXT)
        pic.fill(111 - row, 93 - row, 112 + row, 94 - row, TEXT)
    # The result list: the grooves its scroll bars lie in.
    pic.fill(222, 2, 238, 102, CAPTION_BAND)
    pic.fill(122, 102, 238, 118, CAPTION_BAND)
    return pic


def list_header():
    """The column header of skinned lists (borders 2): a raised face with a
    dark line under it."""
    pic = Picture(32, 20)
    pic.gradient(0, 0, 32, 20, FACE_TOP, FACE_BOTTOM)
    pic.fill(0, 0, 32, 1, FRAME_LIGHT)
    pic.fill(0, 19, 32, 20, FRAME_DARK)
    return pic


def combo_face(state):
    """The combo box's face, 64 x 22: the field (x 0 to 48; its left six
    columns are kept, column 6 is tiled) and the arrow part (x 48 to 64)."""
    pic = Picture(64, 22)
    # A disabled box is the slate field dimmed toward the dialog's ground.
    field_face = COMBO_DISABLED_FIELD if state == "disabled" else (28, 32, 42)
    pic.fill(0, 0, 48, 22, field_face)
    pic.fill(0, 0, 48, 1, FRAME_DARK)
    pic.fill(0, 0, 1, 22, FRAME_DARK)
    pic.fill(0, 21, 48, 22, FRAME_LIGHT)
    if state == "hilite":
        pic.fill(1, 1, 48, 2, ACCENT)
        pic.fill(1, 20, 48, 21, ACCENT)
    if state == "pressed":
        pic.gradient(48, 0, 64, 22, FACE_BOTTOM, FACE_TOP)
        pic.frame(48, 0, 64, 22, FRAME_DARK, FRAME_LIGHT)
    elif state == "disabled":
        pic.gradient(48, 0, 64, 22, COMBO_DISABLED_TOP, COMBO_DISABLED_BOTTOM)
        pic.frame(48, 0, 64, 22, COMBO_DISABLED_LIGHT, FRAME_DARK)
    else:
        pic.gradient(48, 0, 64, 22, FACE_TOP, FACE_BOTTOM)
        pic.frame(48, 0, 64, 22, FRAME_LIGHT, FRAME_DARK)
        if state == "hilite":
            pic.frame(49, 1, 63, 21, ACCENT, ACCENT)
    arrow = COMBO_DISABLED_ARROW if state == "disabled" else TEXT
    for row in range(4):
        pic.fill(52 + row, 9 + row, 60 - row, 10 + row, arrow)
    return pic


def edit_frame():
    """The frame of owner-drawn edit fields, a nine-part picture with 3-pixel
    borders: a sunken bevel around the field's ground."""
    pic = Picture(16, 16, CAPTION_BAND)
    pic.frame(0, 0, 16, 16, FRAME_DARK, FRAME_LIGHT)
    pic.frame(1, 1, 15, 15, FRAME_DARK, FACE_TOP)
    pic.fill(2, 2, 14, 3, CAPTION_BAND)
    return pic


def knob_face():
    """The knob's face, 36 x 36: a raised disc with a dark rim and eleven
    scale marks around the 300 degrees the needle sweeps; magenta outside."""
    import math
    size = 36
    pic = Picture(size, size, MAGENTA)
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d <= 17.5:
                pic.put(x, y, FRAME_DARK)
            if d <= 13.5:
                t = y / float(size)
                pic.put(x, y, tuple(int(a + (b - a) * t) for a, b in zip(FACE_TOP, FACE_BOTTOM)))
            if 12.5 < d <= 13.5 and y < c:
                pic.put(x, y, FRAME_LIGHT)
    for i in range(11):
        angle = math.radians(30 + 30 * i)
        for r in (15.0, 16.5):
            pic.put(int(round(c - r * math.sin(angle))), int(round(c + r * math.cos(angle))), FRAME_LIGHT)
    return pic


def clip_led(lit):
    """A clip lamp, 40 x 10, stretched to its place: a dark red lamp under a
    rim (off) that lights bright red, each with a shine along its top."""
    pic = Picture(40, 10, FRAME_DARK)
    face, shine = ((236, 52, 44), (255, 160, 150)) if lit else ((92, 30, 32), (128, 52, 54))
    pic.fill(1, 1, 39, 9, face)
    pic.fill(2, 2, 38, 3, shine)
    pic.fill(0, 9, 40, 10, FRAME_LIGHT)
    return pic


def progress_bar(lit):
    """The progress bar, 160 x 10, stretched along the bar: a sunken groove
    (unlit) or the accent filling it (lit)."""
    pic = Picture(160, 10, CAPTION_BAND)
    pic.fill(0, 0, 160, 1, FRAME_DARK)
    pic.fill(0, 9, 160, 10, FRAME_LIGHT)
    if lit:
        pic.gradient(0, 1, 160, 9, (250, 180, 80), ACCENT)
    return pic


# The glyphs of the small picture buttons, 12 x 12 ("#" drawn): a screen
# with an arrow into it (straight to a channel) and a sun (the picture's
# brightness).
QUICK_CHANNEL_GLYPH = """\
..#......#..
...#....#...
....#..#....
############
#..........#
#...#......#
#...##.....#
#...###....#
#...##.....#
#...#......#
#..........#
############"""

BRIGHTNESS_GLYPH = """\
.....##.....
.#...##...#.
..#......#..
....####....
...######...
##.######.##
##.######.##
...######...
....####....
..#......#..
.#...##...#.
.....##....."""


def picture_button(glyph, state):
    """A button that is its picture alone, 16 x 16: the push button's face
    and bevel with a glyph in the text colour, in the accent colour while
    pressed and white under the mouse."""
    pic = Picture(16, 16)
    colour = TEXT
    if state == "disabled":
        pic.fill(0, 0, 16, 16, DISABLED_FACE)
        pic.frame(0, 0, 16, 16, FRAME_LIGHT, FRAME_DARK)
        colour = DISABLED_TEXT
    elif state == "pressed":
        pic.gradient(0, 0, 16, 16, FACE_BOTTOM, FACE_TOP)
        pic.frame(0, 0, 16, 16, FRAME_DARK, FRAME_LIGHT)
        colour = ACCENT
    else:
        pic.gradient(0, 0, 16, 16, FACE_TOP, FACE_BOTTOM)
        pic.frame(0, 0, 16, 16, FRAME_LIGHT, FRAME_DARK)
        if state == "hilite":
            pic.frame(1, 1, 15, 15, ACCENT, ACCENT)
            colour = WHITE
    for y, line in enumerate(glyph.splitlines()):
        for x, mark in enumerate(line):
            if mark == "#":
                pic.put(2 + x, 2 + y, colour)
    return pic


def dialog_background():
    """The dialog background, a nine-part picture with 4-pixel borders."""
    pic = Picture(32, 32, DIALOG_BACK)
    pic.frame(0, 0, 32, 32, FRAME_LIGHT, FRAME_DARK)
    pic.frame(1, 1, 31, 31, FRAME_DARK, FRAME_LIGHT)
    pic.frame(3, 3, 29, 29, FRAME_DARK, FRAME_LIGHT)
    return pic


def requester_background():
    """The requester background: the dialog picture with a caption band."""
    pic = Picture(32, 48, DIALOG_BACK)
    pic.fill(2, 2, 30, 20, CAPTION_BAND)
    pic.frame(0, 0, 32, 48, FRAME_LIGHT, FRAME_DARK)
    pic.frame(1, 1, 31, 47, FRAME_DARK, FRAME_LIGHT)
    return pic


def fader_track():
    """The vertical fader track, 28 x 154: a groove with scale marks on the
    dialog's ground (the fader stretches the track opaque)."""
    pic = Picture(28, 154, DIALOG_BACK)
    pic.fill(12, 6, 16, 148, FRAME_DARK)
    pic.frame(11, 5, 17, 149, FRAME_DARK, FRAME_LIGHT)
    for step in range(7):
        y = 11 + step * 22
        pic.fill(3, y, 9, y + 1, FRAME_LIGHT)
        pic.fill(19, y, 25, y + 1, FRAME_LIGHT)
    return pic


def fader_mark():
    """The mark the fader draws at its default value, 20 x 2."""
    return Picture(20, 2, ACCENT)


def fader_thumb(state):
    """The fader thumb, 24 x 12; the default thumb carries an accent line."""
    pic = Picture(24, 12)
    if state == "disabled":
        pic.fill(0, 0, 24, 12, DISABLED_FACE)
        pic.frame(0, 0, 24, 12, FRAME_LIGHT, FRAME_DARK)
    else:
        pic.gradient(0, 0, 24, 12, FACE_TOP, FACE_BOTTOM)
        pic.frame(0, 0, 24, 12, FRAME_LIGHT, FRAME_DARK)
        pic.fill(3, 5, 21, 7, ACCENT if state == "default" else TEXT)
    pic.round_corners()
    return pic


# Pixel rows of the caption lettering's nine dot rows (seven above the
# baseline, two of tail).  The skins' caption bands leave 13 rows inside
# their gaps (the message box's band is 17 rows high, the dialogs' 18), so
# the face is drawn 13 rows high and never scaled: the rows that carry the
# lower-case letters' bars (the x-height's top, middle and baseline) and the
# capitals' top are two pixels, the rows between and the tail's one.
CAPTION_ROW_HEIGHTS = (2, 1, 2, 1, 2, 1, 2, 1, 1)
CAPTION_HEIGHT = sum(CAPTION_ROW_HEIGHTS)


def caption_font():
    """The caption glyph sheet (two pixels per dot across, CAPTION_HEIGHT
    pixels high, the tails below the baseline) and its description, in
    ascending character code."""
    scale = 2
    height = CAPTION_HEIGHT
    codes = sorted(ord(c) for c in GLYPHS)
    widths = {code: (5 + 1) * scale for code in codes}
    widths[ord(' ')] = 3 * scale
    sheet = Picture(sum(widths.values()), height, WHITE)
    x0 = 0
    for code in codes:
        rows = DESCENDERS.get(chr(code), GLYPHS[chr(code)]).split("|")
        y = 0
        for r, rows_high in enumerate(CAPTION_ROW_HEIGHTS):
            row = rows[r] if r < len(rows) else ""
            for c, dot in enumerate(row):
                if dot == "#" and c * scale < widths[code]:
                    sheet.fill(x0 + c * scale, y, x0 + (c + 1) * scale, y + rows_high, BLACK)
            y += rows_high
        x0 += widths[code]
    lines = ["jxgui4_0_caption: caption lettering of the jxgui.4.0 skin",
             "0 0 0 %d" % height]
    for code in codes:
        lines.append("glyph. %d: %d" % (code, widths[code]))
    return sheet, "\n".join(lines) + "\n"


# ---------------------------------------------------------------- INI files --

CONTROL_TEMPLATES = """\
; Control templates of the jxgui.4.0 skin.  Written by tools/skins/make_skins.py.

[general]
dibStandard = jxgui4_0_button_standard.bmp
dibPressed = jxgui4_0_button_pressed.bmp
dibHilite = jxgui4_0_button_hilite.bmp
dibDisabled = jxgui4_0_button_disabled.bmp
dib0 = jxgui4_0_dialog.bmp
dib1 = jxgui4_0_requester.bmp
dib2 = jxgui4_0_close_standard.bmp
dib3 = jxgui4_0_close_pressed.bmp
dib4 = jxgui4_0_close_hilite.bmp
dib5 = jxgui4_0_close_disabled.bmp
dib6 = jxgui4_0_check_standard.bmp
dib7 = jxgui4_0_check_pressed.bmp
dib8 = jxgui4_0_check_hilite.bmp
dib9 = jxgui4_0_check_disabled.bmp
dib10 = jxgui4_0_fader_track.bmp
dib11 = jxgui4_0_fader_thumb.bmp
dib12 = jxgui4_0_fader_thumb_default.bmp
dib13 = jxgui4_0_fader_thumb_disabled.bmp
dib14 = jxgui4_0_fader_mark.bmp
dib15 = jxgui4_0_meter_unlit.bmp
dib16 = jxgui4_0_meter_lit.bmp
dib17 = jxgui4_0_spin_up_standard.bmp
dib18 = jxgui4_0_spin_down_standard.bmp
dib19 = jxgui4_0_spin_up_pressed.bmp
dib20 = jxgui4_0_spin_down_pressed.bmp
dib21 = jxgui4_0_spin_up_hilite.bmp
dib22 = jxgui4_0_spin_down_hilite.bmp
dib23 = jxgui4_0_scroll_standard.bmp
dib24 = jxgui4_0_scroll_pressed.bmp
dib25 = jxgui4_0_scroll_hilite.bmp
dib26 = jxgui4_0_scroll_track.bmp
dib27 = jxgui4_0_scroll_thumb.bmp
dib28 = jxgui4_0_scroll_end.bmp
dib29 = jxgui4_0_combo_standard.bmp
dib30 = jxgui4_0_combo_pressed.bmp
dib31 = jxgui4_0_combo_hilite.bmp
dib32 = jxgui4_0_combo_disabled.bmp
dib33 = jxgui4_0_list_background.bmp
dib34 = jxgui4_0_list_header.bmp
dib35 = jxgui4_0_edit_frame.bmp
dib36 = jxgui4_0_knob.bmp
dib37 = jxgui4_0_progress_unlit.bmp
dib38 = jxgui4_0_progress_lit.bmp
dib39 = jxgui4_0_ocl_views_standard.bmp
dib40 = jxgui4_0_ocl_views_pressed.bmp
dib41 = jxgui4_0_radio_standard.bmp
dib42 = jxgui4_0_radio_pressed.bmp
dib43 = jxgui4_0_radio_hilite.bmp
dib44 = jxgui4_0_radio_disabled.bmp
dib45 = jxgui4_0_quickchannel_standard.bmp
dib46 = jxgui4_0_quickchannel_pressed.bmp
dib47 = jxgui4_0_quickchannel_hilite.bmp
dib48 = jxgui4_0_quickchannel_disabled.bmp
dib49 = jxgui4_0_brightness_standard.bmp
dib50 = jxgui4_0_brightness_pressed.bmp
dib51 = jxgui4_0_brightness_hilite.bmp
dib52 = jxgui4_0_brightness_disabled.bmp
dib53 = jxgui4_0_clip_led_unlit.bmp
dib54 = jxgui4_0_clip_led_lit.bmp
dib55 = jxgui4_0_check_disabled_checked.bmp
dib56 = jxgui4_0_radio_disabled_checked.bmp

; Colours of the product dialogs: captions drawn with a control's bitmap font
; (the message box's title) are as bright as the skin's other captions.
[initialization]
captionFontColor = 224 228 236
captionFontInactive = 128 130 136
; The caption font's own height: its letters are drawn for the caption bands,
; tails and all, and read sharpest unscaled.
captionFontHeight = %(caption_height)s

; Dialogs ------------------------------------------------------------------

[JXGUIDialog]
controlClass = CJX_BeautyDialog
backgroundDialogDib = dib0
regionDialogDib = dib0
options = JXBDLG_OPT_INIT | JXBDLG_OPT_PREINITGENERIC | JXBDLG_OPT_BACKGROUNDDIB
backgroundplacement = 0, 0, 32, 32
flags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_GENERICDRAWING | JXBDLG_FLG_SOLIDERASEBKGND
backgroundColor = 40, 44, 54
background.source = 0, 0, 32, 32
background.borders = 4, 4, 4, 4
background.center = JXDIB_IMG_STRETCH
background.left = JXDIB_IMG_TILEY
background.right = JXDIB_IMG_TILEY
background.top = JXDIB_IMG_TILEX
background.bottom = JXDIB_IMG_TILEX

; A small tool window: no system frame, a close button in the corner.
[JXGUIToolDialog]
controlClass = CJX_BeautyDialog
baseTemplate = JXGUIDialog
flags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_GENERICDRAWING | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_NO_DLGFRAME | JXBDLG_FLG_CLOSE_BUTTON | JXBDLG_FLG_HANDLE_KEYS | JXBDLG_FLG_MOUSE_REFLECT
closeButtonTemplate = JXGUICaptionClose

; The message box: caption band drawn by the background, bitmap caption font.
[JXGUIRequesterDialog]
controlClass = CJX_BeautyDialog
backgroundDialogDib = dib1
regionDialogDib = dib1
options = JXBDLG_OPT_INIT | JXBDLG_OPT_PREINITGENERIC | JXBDLG_OPT_BACKGROUNDDIB | JXBDLG_OPT_CAPTIONFONT | JXBDLG_OPT_CAPTIONBARHEIGHT
backgroundplacement = 0, 0, 32, 48
flags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_GENERICDRAWING | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_NO_DLGFRAME | JXBDLG_FLG_HANDLE_KEYS
backgroundColor = 40, 44, 54
background.source = 0, 0, 32, 48
background.borders = 3, 20, 3, 3
background.center = JXDIB_IMG_STRETCH
background.left = JXDIB_IMG_TILEY
background.right = JXDIB_IMG_TILEY
background.top = JXDIB_IMG_TILEX
background.bottom = JXDIB_IMG_TILEX
captionbar = 19
caption.flags = JXBDLG_CFM_USEDIALOGTEXT
caption.path = fonts/jxgui4_0_caption
caption.fontcolor = 224, 228, 236
caption.inactivecolor = 128, 130, 136
caption.background = 28, 32, 42
caption.ID = 5831
caption.height = %(caption_height)s
caption.position = 8, 4

; A sizable dialog with the message box's caption band: the window's close
; box stands in the caption's right corner.
[JXGUISizableDialog]
controlClass = CJX_BeautyDialog
baseTemplate = JXGUIRequesterDialog
flags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_GENERICDRAWING | JXBDLG_FLG_SOLIDERASEBKGND | JXBDLG_FLG_NO_DLGFRAME | JXBDLG_FLG_CLOSE_BUTTON | JXBDLG_FLG_HANDLE_KEYS
closeButtonTemplate = JXGUICaptionClose

; Offsets of the message box layout.  The buttons keep the margin the text
; keeps: the last one ends as far from the right edge as the icon stands
; from the left.
[JXGUIRequester]
offsetBorder = 10
offsetMargin = 12
offsetTitle = 5
offsetButton = 3
offsetSubline = 10
offsetInset = 1

; Buttons --------------------------------------------------------------------

; Space presses a focused button or ticks a focused check box; Enter, Escape
; and Tab are left to the dialog.
; A focused control shows a dotted frame in the text colour inside its face:
; the default corner brackets, a sixth of the width long, read as white bars
; on wide check boxes and combo boxes.
; The push-button faces are made to the button's whole place as nine-part
; pictures: their frames keep their width at every size, only the inside
; stretches.
[JXGUIButton]
controlClass = CJX_UniButton
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_TEXTCOLOR | JXB_OPT_PREGENERICSTRUCT | JXB_OPT_HANDLEKEYS | JXB_OPT_BORDERSTYLESTRUCT
flags = JXB_GETTEXT | JXB_GENERIC_GRAPHICS | JXB_HANDLE_KEYPRESSED | JXB_INTERPRET_AMPERSAND
handledKeys = JXB_HANDLE_SPACE
placement = 0, 0, 48, 22
textColor = 224, 228, 236
pressedColor = 232, 150, 40
mouseOverColor = 255, 255, 255
hiliteColor = 232, 150, 40
disabledColor = 128, 130, 136
genericDrawing.type = JXB_GENERIC_GENERATE
genericDrawing.source = 0, 0, 48, 22
genericDrawing.borders = 3, 3, 3, 3
genericDrawing.center = JXDIB_IMG_STRETCH
genericDrawing.left = JXDIB_IMG_STRETCH
genericDrawing.right = JXDIB_IMG_STRETCH
genericDrawing.top = JXDIB_IMG_STRETCH
genericDrawing.bottom = JXDIB_IMG_STRETCH
borderStyle.style = JXB_BST_DOTTED
borderStyle.borderRect = 3, 3, 3, 3
borderStyle.borderColor = 224, 228, 236

; Buttons that carry a message, its title line over its text, left in the
; button face (the news panel's category buttons).
[JXGUIMessageButton]
controlClass = CJX_UniButton
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_TEXTCOLOR | JXB_OPT_PREGENERICSTRUCT | JXB_OPT_TEXTOFFSET
flags = JXB_GETTEXT | JXB_GENERIC_GRAPHICS | JXB_MULTILINE | JXB_TEXT_LEFT
placement = 0, 0, 48, 22
textOffset = 8, 5, 8, 4
textColor = 224, 228, 236
pressedColor = 232, 150, 40
mouseOverColor = 255, 255, 255
hiliteColor = 232, 150, 40
disabledColor = 128, 130, 136
genericDrawing.type = JXB_GENERIC_GENERATE
genericDrawing.source = 0, 0, 48, 22
genericDrawing.borders = 3, 3, 3, 3
genericDrawing.center = JXDIB_IMG_STRETCH
genericDrawing.left = JXDIB_IMG_STRETCH
genericDrawing.right = JXDIB_IMG_STRETCH
genericDrawing.top = JXDIB_IMG_STRETCH
genericDrawing.bottom = JXDIB_IMG_STRETCH

; A check box; a ticked one that is disabled shows its second picture, the
; tick in the disabled text colour (the radio button likewise its dot).
[JXGUICheckBox]
controlClass = CJX_UniButton
standardButtonDib = dib6
pressedButtonDib = dib7
hiliteButtonDib = dib8
secondButtonDib = dib55
disabledButtonDib = dib9
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_TEXTCOLOR | JXB_OPT_TEXTOFFSET | JXB_OPT_PREGENERICSTRUCT | JXB_OPT_HANDLEKEYS | JXB_OPT_BORDERSTYLESTRUCT | JXB_OPT_SECONDDIB | JXB_OPT_DISABLEDDIBS
flags = JXB_STATUS | JXB_GETTEXT | JXB_TEXT_LEFT | JXB_HANDLE_KEYPRESSED | JXB_FOCUSONLBUTTON
handledKeys = JXB_HANDLE_SPACE
extendedFlags = JXB_XFLG_GENERICDRAWING | JXB_XFLG_NOTABSTOPREMOVE
placement = 0, 0, 24, 16
secondDibPlacement = 0, 0, 24, 16
disabledDIBIndex = JXB_DIB_DISABLED
disabledCheckedDIBIndex = JXB_DIB_SECOND
genericDrawing.source = 0, 0, 24, 16
genericDrawing.borders = 16, 0, 0, 0
genericDrawing.inner = 17, 1, 23, 15
genericDrawing.center = JXDIB_IMG_STRETCH
textColor = 224, 228, 236
pressedColor = 224, 228, 236
mouseOverColor = 255, 255, 255
hiliteColor = 232, 150, 40
disabledColor = 128, 130, 136
textOffset = 18, 0, 0, 0
borderStyle.style = JXB_BST_DOTTED
borderStyle.borderRect = 16, 0, 0, 0
borderStyle.borderColor = 224, 228, 236

; A radio button: the check box's behaviour and label with a round hole.
[JXGUIRadioButton]
controlClass = CJX_UniButton
standardButtonDib = dib41
pressedButtonDib = dib42
hiliteButtonDib = dib43
secondButtonDib = dib56
disabledButtonDib = dib44
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_TEXTCOLOR | JXB_OPT_TEXTOFFSET | JXB_OPT_PREGENERICSTRUCT | JXB_OPT_HANDLEKEYS | JXB_OPT_BORDERSTYLESTRUCT | JXB_OPT_SECONDDIB | JXB_OPT_DISABLEDDIBS
flags = JXB_STATUS | JXB_GETTEXT | JXB_TEXT_LEFT | JXB_HANDLE_KEYPRESSED | JXB_FOCUSONLBUTTON
handledKeys = JXB_HANDLE_SPACE
extendedFlags = JXB_XFLG_GENERICDRAWING | JXB_XFLG_NOTABSTOPREMOVE
placement = 0, 0, 24, 16
secondDibPlacement = 0, 0, 24, 16
disabledDIBIndex = JXB_DIB_DISABLED
disabledCheckedDIBIndex = JXB_DIB_SECOND
genericDrawing.source = 0, 0, 24, 16
genericDrawing.borders = 16, 0, 0, 0
genericDrawing.inner = 17, 1, 23, 15
genericDrawing.center = JXDIB_IMG_STRETCH
textColor = 224, 228, 236
pressedColor = 224, 228, 236
mouseOverColor = 255, 255, 255
hiliteColor = 232, 150, 40
disabledColor = 128, 130, 136
textOffset = 18, 0, 0, 0
borderStyle.style = JXB_BST_DOTTED
borderStyle.borderRect = 16, 0, 0, 0
borderStyle.borderColor = 224, 228, 236

; Picture buttons of the TV & Media Center's bars, 16 x 16 without text:
; straight to a channel, and the picture's brightness.  A focused one shows
; the dotted frame along its bevel.
[JXGUIQuickChannelButton]
controlClass = CJX_UniButton
standardButtonDib = dib45
pressedButtonDib = dib46
hiliteButtonDib = dib47
disabledButtonDib = dib48
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_PREGENERICSTRUCT | JXB_OPT_HANDLEKEYS | JXB_OPT_BORDERSTYLESTRUCT
flags = JXB_BITMAP_SIZE | JXB_HANDLE_KEYPRESSED
handledKeys = JXB_HANDLE_SPACE
extendedFlags = JXB_XFLG_GENERICDRAWING
placement = 0, 0, 16, 16
genericDrawing.source = 0, 0, 16, 16
genericDrawing.borders = 0, 0, 0, 0
genericDrawing.center = JXDIB_IMG_STRETCH
borderStyle.style = JXB_BST_DOTTED
borderStyle.borderRect = 1, 1, 1, 1
borderStyle.borderColor = 224, 228, 236

[JXGUIBrightnessButton]
controlClass = CJX_UniButton
standardButtonDib = dib49
pressedButtonDib = dib50
hiliteButtonDib = dib51
disabledButtonDib = dib52
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_PREGENERICSTRUCT | JXB_OPT_HANDLEKEYS | JXB_OPT_BORDERSTYLESTRUCT
flags = JXB_BITMAP_SIZE | JXB_HANDLE_KEYPRESSED
handledKeys = JXB_HANDLE_SPACE
extendedFlags = JXB_XFLG_GENERICDRAWING
placement = 0, 0, 16, 16
genericDrawing.source = 0, 0, 16, 16
genericDrawing.borders = 0, 0, 0, 0
genericDrawing.center = JXDIB_IMG_STRETCH
borderStyle.style = JXB_BST_DOTTED
borderStyle.borderRect = 1, 1, 1, 1
borderStyle.borderColor = 224, 228, 236

[JXGUICaptionClose]
controlClass = CJX_UniButton
standardButtonDib = dib2
pressedButtonDib = dib3
hiliteButtonDib = dib4
disabledButtonDib = dib5
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_PREGENERICSTRUCT
flags = JXB_NO_FOCUSFRAME | JXB_BITMAP_SIZE
extendedFlags = JXB_XFLG_NOTABSTOP | JXB_XFLG_GENERICDRAWING
placement = 0, 0, 14, 14
genericDrawing.source = 0, 0, 14, 14
genericDrawing.borders = 3, 3, 3, 3
genericDrawing.center = JXDIB_IMG_STRETCH

; Statics --------------------------------------------------------------------

; The message box's text: light text straight on the dialog's ground, broken
; between words.
[JXGUIRequesterText]
controlClass = CJX_Static
options = JXS_OPT_INIT | JXS_OPT_BKGCOLOR | JXS_OPT_SETDRAWTEXTFLAGS | JXS_OPT_SETFONT | JXS_OPT_DISABLEDCOLOR
flags = JXS_GETTEXT | JXS_USER_BACKGRND | JXS_MULTILINE | JXS_NO_PREFIX | JXS_TEXTALIGN_LEFT
font.name = MS Sans Serif
font.height = 14
font.weight = 400
textColor = 224, 228, 236
disabledColor = 128, 130, 136
backgroundColor = 40, 44, 54
textFormat = DT_WORDBREAK | DT_NOPREFIX

; The same text standing at its box's right edge, for a caption that ends
; where its control ends.
[JXGUIRequesterTextRight]
controlClass = CJX_Static
options = JXS_OPT_INIT | JXS_OPT_BKGCOLOR | JXS_OPT_SETDRAWTEXTFLAGS | JXS_OPT_SETFONT | JXS_OPT_DISABLEDCOLOR
flags = JXS_GETTEXT | JXS_USER_BACKGRND | JXS_MULTILINE | JXS_NO_PREFIX | JXS_TEXTALIGN_RIGHT
font.name = MS Sans Serif
font.height = 14
font.weight = 400
textColor = 224, 228, 236
disabledColor = 128, 130, 136
backgroundColor = 40, 44, 54
textFormat = DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT

; The same text in the middle of its box, for a label that stands under the
; control it names.
[JXGUIRequesterTextCentre]
controlClass = CJX_Static
options = JXS_OPT_INIT | JXS_OPT_BKGCOLOR | JXS_OPT_SETDRAWTEXTFLAGS | JXS_OPT_SETFONT | JXS_OPT_DISABLEDCOLOR
flags = JXS_GETTEXT | JXS_USER_BACKGRND | JXS_MULTILINE | JXS_NO_PREFIX | JXS_TEXTALIGN_CENTER
font.name = MS Sans Serif
font.height = 14
font.weight = 400
textColor = 224, 228, 236
disabledColor = 128, 130, 136
backgroundColor = 40, 44, 54
textFormat = DT_WORDBREAK | DT_NOPREFIX | DT_CENTER

; A separator line between a dialog page's groups: one pixel in the light
; colour of the skin's frames, as the page frame's lit edge.
[JXGUISeparatorLine]
controlClass = CJX_ColorFrame
options = JXCOLF_OPT_SETFLAGS | JXCOLF_OPT_FRAMECOLOR
flags = JXCOLF_FLG_SIMPLE | JXCOLF_FLG_NOCAPTION
frameColor = 104, 112, 128

; Level meters ---------------------------------------------------------------

; Vertical level meter, 12 x 120 (the pictures' size): unlit and lit
; segments, a held-peak marker.
[JXGUIPeakMeterVertical]
controlClass = CJX_PeakMeterCtrl
backgroundPeakmeterDib = dib15
ledPeakmeterDib = dib16
options = JXPM_OPT_INIT
flags = JXP_DRAWPEAKMAX | JXP_BITMAP_SIZE
placement = 0, 0, 12, 120

; A clip lamp: a level meter of one step lying on its side, dark red while
; off and bright red when lit, its pictures stretched to the lamp's width.
[JXGUIClipLed]
controlClass = CJX_PeakMeterCtrl
backgroundPeakmeterDib = dib53
ledPeakmeterDib = dib54
options = JXPM_OPT_PREGENERIC | JXPM_OPT_INIT
flags = JXP_HORIZONTAL | JXP_NO_PROGRESS_FRAME | JXP_GENERIC_GRAPHICS
placement = 0, 0, 40, 10
genericOffset = 0, 0, 0, 0
genericType = JXP_GENERIC_DEFAULT

; The progress bar of progress dialogs: a level meter lying on its side.
; Its pictures are stretched along the bar to the control's width, so one
; 160-pixel picture serves bars of every width.
[JXGUIProgressBar]
controlClass = CJX_PeakMeterCtrl
backgroundPeakmeterDib = dib37
ledPeakmeterDib = dib38
options = JXPM_OPT_PREGENERIC | JXPM_OPT_INIT
flags = JXP_HORIZONTAL | JXP_NO_PROGRESS_FRAME | JXP_GENERIC_GRAPHICS
placement = 0, 0, 160, 10
genericOffset = 0, 0, 0, 0
genericType = JXP_GENERIC_DEFAULT

; Knobs ----------------------------------------------------------------------

; Knob: a 36 x 36 face whose magenta corners are left out, a light needle,
; the accent at the default value, dragged around its centre.
[JXGUIKnob]
controlClass = CJX_Knob
backgroundKnobDib = dib36
options = JXK_OPT_INIT | JXK_OPT_KNOBCOLOR | JXK_OPT_NEEDLEREDUCTION
flags = JXK_TRANSPARENT | JXK_MOUSEROTATE | JXK_BITMAPSIZE
placement = 0, 0, 36, 36
colorPen = 224, 228, 236
colorDefault = 232, 150, 40
needleReduction = 7

; Spin buttons ---------------------------------------------------------------

; Spin button: two 16 x 10 halves in three states, stretched to the halves.
[JXGUISpinButton]
controlClass = CJX_SpinButtonCtrl
defaultUpSpinButtonDib = dib17
defaultDownSpinButtonDib = dib18
pressedUpSpinButtonDib = dib19
pressedDownSpinButtonDib = dib20
highliteUpSpinButtonDib = dib21
highliteDownSpinButtonDib = dib22
options = JXSP_OPT_INIT | JXSP_OPT_SETDIBS
flags = JXSP_FLAG_OWNERDRAWN | JXSP_FLAG_NOOVERLAP
placementUp = 0, 0, 16, 10
placementDown = 0, 0, 16, 10
bordersUp = 2, 2, 2, 2
bordersDown = 2, 2, 2, 2

; Faders ---------------------------------------------------------------------

[JXGUIFaderVertical]
controlClass = CJX_Fader
backgroundFaderDib = dib10
backgroundDefaultFaderDib = dib14
thumbFaderDib = dib11
thumbDefaultFaderDib = dib12
thumbDisabledFaderDib = dib13
options = JXF_OPT_INIT | JXF_OPT_BKGDIB | JXF_OPT_BKGDEF | JXF_OPT_THUMBDIB | JXF_OPT_THUMBDEF | JXF_OPT_THUMBDIS | JXF_OPT_THUMBMARGINS
flags = JXF_TRANSPARENT_THUMB
backgroundDIB.placement = 0, 0, 28, 154
backgroundDefaultDIB.placement = 0, 0, 20, 2
thumbDIB.placement = 0, 0, 24, 12
thumbDIBDefault.placement = 0, 0, 24, 12
thumbDIBDisabled.placement = 0, 0, 24, 12
thumbMargins = 0, 5, 0, 5

; Scroll bars ----------------------------------------------------------------

; A scroll bar stands hidden; its arrow buttons (sized to their pictures), the
; track between them and a dark cap beyond each button draw it. The owner
; hears of every move from the bar alone. The track's groove stretches along
; it; the thumb keeps its bevel's ends and its grip unscaled and stretches
; the rest, so that it shows as one piece at any length.
%(scroll_buttons)s
[JXGUIScrollTrackVertical]
controlClass = CJX_Fader
backgroundFaderDib = dib26
thumbFaderDib = dib27
options = JXF_OPT_INIT | JXF_OPT_BKGDIB | JXF_OPT_THUMBDIB | JXF_OPT_THUMBMARGINS | JXF_OPT_PREGENERICSTRUCT | JXF_OPT_PREGENERICSTRUCT_THUMB
flags = JXF_GADGETFADER | JXF_TRANSPARENT_THUMB | JXF_GENERIC_DRAWING
backgroundDIB.placement = 0, 0, 14, 32
thumbDIB.placement = 0, 0, 12, 40
thumbMargins = 1, 0, 1, 0
genericBackground.borders = 0, 0, 0, 0
genericBackground.center = JXDIB_IMG_STRETCH
genericThumb.borders = 1, 1, 1, 1
genericThumb.inner = 3, 16, 9, 24
genericThumb.center = JXDIB_IMG_STRETCH
genericThumb.left = JXDIB_IMG_STRETCH
genericThumb.right = JXDIB_IMG_STRETCH
genericThumb.top = JXDIB_IMG_STRETCH
genericThumb.bottom = JXDIB_IMG_STRETCH

[JXGUIScrollTrackHorizontal]
controlClass = CJX_Fader
backgroundFaderDib = dib26
thumbFaderDib = dib27
options = JXF_OPT_INIT | JXF_OPT_BKGDIB | JXF_OPT_THUMBDIB | JXF_OPT_THUMBMARGINS | JXF_OPT_PREGENERICSTRUCT | JXF_OPT_PREGENERICSTRUCT_THUMB
flags = JXF_HORIZONTAL | JXF_GADGETFADER | JXF_TRANSPARENT_THUMB | JXF_GENERIC_DRAWING
backgroundDIB.placement = 14, 0, 46, 14
thumbDIB.placement = 12, 0, 52, 12
thumbMargins = 0, 1, 0, 1
genericBackground.borders = 0, 0, 0, 0
genericBackground.center = JXDIB_IMG_STRETCH
genericThumb.borders = 1, 1, 1, 1
genericThumb.inner = 16, 3, 24, 9
genericThumb.center = JXDIB_IMG_STRETCH
genericThumb.left = JXDIB_IMG_STRETCH
genericThumb.right = JXDIB_IMG_STRETCH
genericThumb.top = JXDIB_IMG_STRETCH
genericThumb.bottom = JXDIB_IMG_STRETCH

[JXGUIScrollEndVertical]
controlClass = CJX_Static
backgroundStaticDib = dib28
options = JXS_OPT_INIT
flags = JXS_BITMAP_SIZE
placement = 0, 0, 14, 2

[JXGUIScrollEndHorizontal]
controlClass = CJX_Static
backgroundStaticDib = dib28
options = JXS_OPT_INIT
flags = JXS_BITMAP_SIZE
placement = 0, 2, 2, 16

; Combo boxes ---------------------------------------------------------------

; A button shows the current item on the combo face; its click opens the
; items as a menu in the skin's colours, the current one marked, below the
; face with its right edge under the face's (the menu alignment's default).  The face's
; button writes its text one row above the place it centres it at; the text
; offset's top row gives that row back, so the item stands centred in the
; dotted focus frame with a clear row above its capitals.
[JXGUIComboBox]
controlClass = CJX_ComboBox
standardComboBoxDib = dib29
pressedComboBoxDib = dib30
hiliteComboBoxDib = dib31
disabledComboBoxDib = dib32
options = JXCB_OPT_INIT | JXCB_OPT_GETBUTTONID | JXCB_OPT_MENUCOLOR | JXCB_OPT_DISTEXTCOLOR | JXCB_OPT_BUTTONTEXTCOLOR | JXCB_OPT_BUTTONTEXTOFFSET | JXCB_OPT_BORDERSTYLE | JXCB_OPT_SETDISABLED | JXCB_OPT_MENUALIGN
flags = JXCB_STYLE_OTHER | JXCB_LEAVE_SELECTION | JXCB_INTERPRET_SEPARATOR
buttonFlags = JXB_TEXT_LEFT
buttonXFlags = 0
comboDIB.placement = 0, 0, 48, 22
buttonDIB.placement = 48, 0, 64, 22
comboDisabledDIB.placement = 0, 0, 64, 22
backgroundColor = 40, 44, 54
backgroundSelectedColor = 232, 150, 40
textColor = 224, 228, 236
selectedTextColor = 24, 28, 36
disabledTextColor = 128, 130, 136
buttonTextColor = 224, 228, 236
buttonPressedColor = 232, 150, 40
buttonMouseOverColor = 255, 255, 255
buttonHighlightColor = 232, 150, 40
buttonDisabledColor = 128, 130, 136
buttonTextOffset = 8, 1, 22, 0
buttonTextFormat = 36
borderStyle.style = JXB_BST_DOTTED
borderStyle.borderRect = 3, 3, 19, 3
borderStyle.borderColor = 224, 228, 236

; Owner-drawn text lists of combo boxes: the dropped list in the edit fields'
; dark ground, the accent marks the selection, disabled items grey.
[JXGUIComboBoxList]
controlClass = CJX_ComboBox
options = JXCB_OPT_MENUCOLOR | JXCB_OPT_DISTEXTCOLOR
backgroundColor = 28, 32, 42
backgroundSelectedColor = 232, 150, 40
textColor = 224, 228, 236
selectedTextColor = 24, 28, 36
disabledTextColor = 128, 130, 136

; Skinned popup menus (the picture's and the bars' menus of the TV & Media
; Center): the combo lists' dark ground and accent, titles in the accent.
[JX_MENU_PROPERTIES]
controlClass = CJX_Menu
options = JXM_OPT_TEXTCOLOR | JXM_OPT_HEADLINEITEM
flags = JXM_FLG_OWNERDRAW
TextColor = 224, 228, 236
SelTextColor = 24, 28, 36
BkgColor = 28, 32, 42
SelBkgColor = 232, 150, 40
HeadColor = 40, 44, 54
HeadTextColor = 232, 150, 40
HeadULColor = 232, 150, 40

; Date and time fields: the edit fields' sunken frame drawn around and under
; the field, the combo box's arrow part as the drop button, the skinned spin
; button in place of the up-down arrows.
[JXGUIDateTimeButton]
controlClass = CJX_UniButton
standardButtonDib = dib29
pressedButtonDib = dib30
hiliteButtonDib = dib31
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_PREGENERICSTRUCT
flags = JXB_PRESS_BUTTON | JXB_GENERIC_GRAPHICS | JXB_NO_FOCUSFRAME
extendedFlags = JXB_XFLG_NOTABSTOP
placement = 48, 0, 64, 22
genericDrawing.type = JXB_GENERIC_GENERATE
genericDrawing.source = 48, 0, 64, 22
genericDrawing.borders = 2, 2, 2, 2
genericDrawing.center = JXDIB_IMG_STRETCH
genericDrawing.left = JXDIB_IMG_STRETCH
genericDrawing.right = JXDIB_IMG_STRETCH
genericDrawing.top = JXDIB_IMG_STRETCH
genericDrawing.bottom = JXDIB_IMG_STRETCH

[JXGUIDateTime]
controlClass = CJX_DateTimeCtrl
backgroundDateTimeDib = dib35
options = JXDTC_OPTION_INIT | JXDTC_OPTION_SETFONT | JXDTC_OPTION_BACKGROUND | JXDTC_OPTION_NONCLIENTEDGE
flags = JXDTC_FLAG_CUSTOMDROPDOWN | JXDTC_FLAG_CUSTOMSPIN
dropdown.template = JXGUIDateTimeButton
spin.template = JXGUISpinButton
font.name = Arial
font.height = 14
font.weight = 400
background.source = 0, 0, 16, 16
background.borders = 3, 3, 3, 3
background.center = JXDIB_IMG_STRETCH
background.left = JXDIB_IMG_STRETCH
background.right = JXDIB_IMG_STRETCH
background.top = JXDIB_IMG_STRETCH
background.bottom = JXDIB_IMG_STRETCH
nonclientedge = 2, 2, 2, 2

[JXGUIScrollBarVertical]
controlClass = CJX_ScrollBar
options = JXSB_OPT_INIT | JXSB_OPT_CREATEJXCONTROLS | JXSB_OPT_BUTTONLESS | JXSB_OPT_BUTTONMORE | JXSB_OPT_FADERSCROLL | JXSB_OPT_STATICLESS
flags = JXSB_FLAG_USEJXCONTROLS | JXSB_FLAG_VERTICAL | JXSB_FLAG_NO_JXCONTROL_MESSAGES
buttonLess.template = JXGUIScrollButtonUp
buttonLess.style = WS_CHILD | WS_VISIBLE
buttonMore.template = JXGUIScrollButtonDown
buttonMore.style = WS_CHILD | WS_VISIBLE
faderScroll.template = JXGUIScrollTrackVertical
faderScroll.style = WS_CHILD | WS_VISIBLE
staticLess.template = JXGUIScrollEndVertical
staticLess.style = WS_CHILD | WS_VISIBLE
staticMore.template = JXGUIScrollEndVertical
staticMore.style = WS_CHILD | WS_VISIBLE

[JXGUIScrollBarHorizontal]
controlClass = CJX_ScrollBar
options = JXSB_OPT_INIT | JXSB_OPT_CREATEJXCONTROLS | JXSB_OPT_BUTTONLESS | JXSB_OPT_BUTTONMORE | JXSB_OPT_FADERSCROLL | JXSB_OPT_STATICLESS
flags = JXSB_FLAG_USEJXCONTROLS | JXSB_FLAG_HORIZONTAL | JXSB_FLAG_NO_JXCONTROL_MESSAGES
buttonLess.template = JXGUIScrollButtonLeft
buttonLess.style = WS_CHILD | WS_VISIBLE
buttonMore.template = JXGUIScrollButtonRight
buttonMore.style = WS_CHILD | WS_VISIBLE
faderScroll.template = JXGUIScrollTrackHorizontal
faderScroll.style = WS_CHILD | WS_VISIBLE
staticLess.template = JXGUIScrollEndHorizontal
staticLess.style = WS_CHILD | WS_VISIBLE
staticMore.template = JXGUIScrollEndHorizontal
staticMore.style = WS_CHILD | WS_VISIBLE

; Lists and edits ------------------------------------------------------------

; Tree lists: light text on the dialog ground, the accent marks the selection,
; a quieter face when the list is not active; every colour is given, since a
; colour the template leaves out counts as black.
[JXGUITreeList]
flagsToAdd = JXTV_TVS_HASLINES | JXTV_TVS_LINESATROOT
textColor = 224, 228, 236
backgroundColor = 40, 44, 54
cmtColor = 128, 130, 136
selectedTextColor = 24, 28, 36
alternativeTextColor = 224, 228, 236
lineColor = 104, 112, 128
frameColor = 104, 112, 128
frameShadowColor = 24, 28, 36
dotFrameColor = 255, 255, 255
inactiveTextColor = 128, 130, 136
selectedBkgColor = 232, 150, 40, 255
selectedPassiveColor = 150, 156, 170, 255
alternativeBkgColor = 46, 50, 62, 255
selectedTextBkgColor = 232, 150, 40, 255
headerTextColor = 224, 228, 236
headerDividerColor = 104, 112, 128

; The content library's two views: the tree-list look with framed grounds,
; the category tree's at the left of the pictures, the result list's at the
; right (the dialog's skin cuts them and stretches them to the views).
[JXGUIContentLibraryViews]
baseTemplate = JXGUITreeList
standardJXTLCViewDib = dib39
pressedJXTLCViewDib = dib40

; The recording list's view: the framed ground of the views, the rows in the
; tree lists' colours on the frame's inner ground, in the list boxes' font
; (the colours all given here: a colour left out counts as black).
[JXGUIRecordListView]
standardJXTLCViewDib = dib39
pressedJXTLCViewDib = dib40
textColor = 224, 228, 236
backgroundColor = 28, 32, 40
cmtColor = 128, 130, 136
selectedTextColor = 24, 28, 36
alternativeTextColor = 224, 228, 236
lineColor = 104, 112, 128
frameColor = 104, 112, 128
frameShadowColor = 24, 28, 36
dotFrameColor = 255, 255, 255
inactiveTextColor = 128, 130, 136
selectedBkgColor = 232, 150, 40, 255
selectedPassiveColor = 150, 156, 170, 255
alternativeBkgColor = 46, 50, 62, 255
selectedTextBkgColor = 232, 150, 40, 255
font.name = Arial
font.height = 14
font.weight = 400

; List boxes: light rows on the edit fields' dark ground, the accent marks
; the selection; skinned scroll bars beside and below.
[JXGUIListBox]
controlClass = CJX_ListBox
options = JXL_OPT_INIT | JXL_OPT_SETCOLOR | JXL_OPT_SETFONT | JXL_OPT_SETITEMHEIGHT | JXL_OPT_JXSCROLLBARS | JXL_OPT_HIDE_SCROLLBARS
flags = JXL_FLG_JX_VSCROLLBAR
textColor = 224, 228, 236
selectedTextColor = 24, 28, 36
backgroundColor = 28, 32, 42
backgroundSelectedColor = 232, 150, 40
font.name = Arial
font.height = 14
font.weight = 400
itemHeight = 18
vScrollBar.template = JXGUIScrollBarVertical
hScrollBar.template = JXGUIScrollBarHorizontal

[JXGUIEdit]
controlClass = CJX_Edit
options = JXE_OPT_CUSTOMCOLORS
textColor = 224, 228, 236
backgroundColor = 28, 32, 42
dialogColor = 40, 44, 54

; An edit field with the skin's own sunken frame that stays when the focus
; leaves it: its own flags replace those of the temporary field the factory
; makes. The frame is drawn inside the place the dialog gives the field, so
; the text stands 3 px in from each side.
[JXGUIEditFramed]
controlClass = CJX_Edit
frameEditDib = dib35
options = JXE_OPT_CUSTOMCOLORS | JXE_OPT_COLORFRAME_FLAGS | JXE_OPT_COLORFRAME_GRAPHICS | JXE_OPT_BORDERINDENT | JXE_OPT_INITFLAGS
flags = JXE_BORDER_OWNERDRAWN
extendedFlags = JXE_XFLG_NOBORDERRESIZE
textColor = 224, 228, 236
backgroundColor = 28, 32, 42
dialogColor = 40, 44, 54
frameFlags = JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_NOCAPTION
framePlacement = 0, 0, 16, 16
frameMargins = 3, 3, 3, 3
border = 3, 3, 3, 3

; The same framed field for narrow rows of numbers (the equalizer's band
; values): only the outer line of the sunken frame, 1 px on each side, so a
; field 31 px wide keeps 29 px for its text.
[JXGUIEditFramedNarrow]
controlClass = CJX_Edit
frameEditDib = dib35
options = JXE_OPT_CUSTOMCOLORS | JXE_OPT_COLORFRAME_FLAGS | JXE_OPT_COLORFRAME_GRAPHICS | JXE_OPT_BORDERINDENT | JXE_OPT_INITFLAGS
flags = JXE_BORDER_OWNERDRAWN
extendedFlags = JXE_XFLG_NOBORDERRESIZE
textColor = 224, 228, 236
backgroundColor = 28, 32, 42
dialogColor = 40, 44, 54
frameFlags = JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_NOCAPTION
framePlacement = 0, 0, 16, 16
frameMargins = 1, 1, 1, 1
border = 1, 1, 1, 1

; A multi-line edit field with the skinned vertical scroll bar beside its
; text (the field is made with JXE_XFLG_USEJXSCROLLBARV and WS_VSCROLL).
[JXGUIEditMultiline]
controlClass = CJX_Edit
options = JXE_OPT_CUSTOMCOLORS | JXE_OPT_HIDESCROLLBARS | JXE_OPT_CREATEJXSCROLLBARS | JXE_OPT_JXSCROLLBARV
textColor = 224, 228, 236
backgroundColor = 28, 32, 42
dialogColor = 40, 44, 54
scrollBarV.template = JXGUIScrollBarVertical
scrollBarV.style = WS_VISIBLE

; A rich edit in the dialog colours; its frame and own bars are cut away and
; the skinned vertical bar stands beside its text.
[JXGUIRichEdit]
controlClass = CJX_RichEditCtrlEx
options = JXRE_OPT_INIT | JXRE_OPT_BACKGROUNDCOLOR | JXRE_OPT_CREATEJXSCROLLBARS | JXRE_OPT_JXSCROLLBARV
flags = JXRE_FLAG_USEJXSCROLLBARS
colorBackground = 28, 32, 42
scrollBarV.template = JXGUIScrollBarVertical
scrollBarV.style = WS_VISIBLE
"""

SCROLL_BUTTON = """\
[JXGUIScrollButton%(name)s]
controlClass = CJX_UniButton
standardButtonDib = dib23
pressedButtonDib = dib24
hiliteButtonDib = dib25
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE
flags = JXB_PRESS_BUTTON | JXB_BITMAP_SIZE | JXB_NO_FOCUSFRAME
extendedFlags = JXB_XFLG_NOTABSTOP
placement = %(left)d, 0, %(right)d, 14
"""

OBJECT_VOLUME_DIALOG = """\
; Skin of the object volume dialog.  Written by tools/skins/make_skins.py.

[dialog]
name = CObjectVolumeDlg
text = Volume
template = JXGUIToolDialog
position = 0, 0, 64, 212
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[IDC_SCROLLBAR_VERTICAL]
type = CJX_Fader
create = subclass
template = JXGUIFaderVertical
position = 18, 22, 46, 176
style = WS_CHILD | WS_VISIBLE | WS_TABSTOP

[IDC_CHECK_MUTE]
type = CJX_UniButton
create = subclass
template = JXGUICheckBox
position = 8, 186, 58, 202
style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX

; The fader grows with the dialog's height; the mute box stays at the bottom.
[ALIGNMENT1]
fader = IDC_SCROLLBAR_VERTICAL, 0, 0, JXGUI_TOP, 0, JXGUI_BOTTOM, JXGUI_SIZEY, 0, -22, 0, 36
mute = IDC_CHECK_MUTE, 0, JXGUI_LEFT, JXGUI_BOTTOM, 0, 0, 0, -8, 26, 0, 0
"""

REQUESTER_DIALOG = """\
; Skin of the message box.  Written by tools/skins/make_skins.py.
; The message box lays its controls out itself; the skin gives the look.

[dialog]
name = CReqJXGUI
template = JXGUIRequesterDialog
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[IDC_REQ_CLOSE]
type = CJX_UniButton
create = subclass
template = JXGUICaptionClose

[IDC_REQ_TEXT]
type = CJX_Static
create = subclass
template = JXGUIRequesterText

[IDC_REQ_CHECK]
type = CJX_UniButton
create = subclass
template = JXGUICheckBox

[IDC_REQ_BUTTON1]
type = CJX_UniButton
create = subclass
template = JXGUIButton

[IDC_REQ_BUTTON2]
type = CJX_UniButton
create = subclass
template = JXGUIButton

[IDC_REQ_BUTTON3]
type = CJX_UniButton
create = subclass
template = JXGUIButton

[IDC_REQ_BUTTON4]
type = CJX_UniButton
create = subclass
template = JXGUIButton
"""

PROGRESS_DIALOG = """\
; Skin of the progress dialog.  Written by tools/skins/make_skins.py.
; The dialog draws its own bar; the skin gives the frame, texts and Cancel.

[dialog]
name = CProgressDlg1
template = JXGUIRequesterDialog
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[IDC_PROGDLG_PERCENT]
type = CJX_Static
create = subclass
template = JXGUIRequesterText

[IDC_PROGDLG_MESSAGE]
type = CJX_Static
create = subclass
template = JXGUIRequesterText

[IDCANCEL]
type = CJX_UniButton
create = subclass
template = JXGUIButton
"""


def control_templates():
    """The text of the skin's control template file."""
    buttons = "\n".join(SCROLL_BUTTON % {"name": name, "left": 14 * i, "right": 14 * i + 14}
                         for i, name in enumerate(("Up", "Down", "Left", "Right")))
    return (CONTROL_TEMPLATES.replace("%(scroll_buttons)s", buttons)
            .replace("%(caption_height)s", str(CAPTION_HEIGHT)))


def mainscreen_control_templates(controls=None):
    """The skin's control templates for the skins below mainscreen/: the same
    templates, their pictures taken from the folder above."""
    lines = (controls if controls is not None else control_templates()).splitlines()
    out = ["; Control templates of the main-screen skins: those of jxgui4_0_controls.ini with",
           "; their pictures in the folder above.  Written by tools/skins/make_skins.py.", ""]
    section = ""
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            section = stripped
        if section == "" and (line.startswith(";") or not stripped):
            continue  # the original's own heading
        if section == "[general]" and "=" in line and stripped.lower().startswith("dib"):
            key, value = line.split("=", 1)
            line = "%s= ../%s" % (key, value.strip())
        elif "=" in line and line.split("=", 1)[0].strip().endswith(".path"):
            key, value = line.split("=", 1)
            line = "%s= ../%s" % (key, value.strip())
        out.append(line)
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data", "Bitmaps", "jxgui.4.0")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)

    pictures = {}
    for state in ("standard", "pressed", "hilite", "disabled"):
        pictures["jxgui4_0_button_%s.bmp" % state] = button_face(state)
        pictures["jxgui4_0_close_%s.bmp" % state] = close_button(state)
        pictures["jxgui4_0_check_%s.bmp" % state] = check_box(state)
        pictures["jxgui4_0_radio_%s.bmp" % state] = radio_button(state)
    pictures["jxgui4_0_check_disabled_checked.bmp"] = check_box("disabled_checked")
    pictures["jxgui4_0_radio_disabled_checked.bmp"] = radio_button("disabled_checked")
    pictures["jxgui4_0_dialog.bmp"] = dialog_background()
    pictures["jxgui4_0_requester.bmp"] = requester_background()
    pictures["jxgui4_0_fader_track.bmp"] = fader_track()
    pictures["jxgui4_0_fader_mark.bmp"] = fader_mark()
    pictures["jxgui4_0_fader_thumb.bmp"] = fader_thumb("standard")
    pictures["jxgui4_0_fader_thumb_default.bmp"] = fader_thumb("default")
    pictures["jxgui4_0_fader_thumb_disabled.bmp"] = fader_thumb("disabled")
    pictures["jxgui4_0_meter_unlit.bmp"] = meter(False)
    pictures["jxgui4_0_meter_lit.bmp"] = meter(True)
    for state in ("standard", "pressed", "hilite"):
        pictures["jxgui4_0_spin_up_%s.bmp" % state] = spin_half(True, state)
        pictures["jxgui4_0_spin_down_%s.bmp" % state] = spin_half(False, state)
    for state in ("standard", "pressed", "hilite"):
        pictures["jxgui4_0_scroll_%s.bmp" % state] = scroll_arrows(state)
    pictures["jxgui4_0_scroll_track.bmp"] = scroll_track()
    pictures["jxgui4_0_scroll_thumb.bmp"] = scroll_thumb()
    pictures["jxgui4_0_scroll_end.bmp"] = scroll_end()
    for state in ("standard", "pressed", "hilite", "disabled"):
        pictures["jxgui4_0_combo_%s.bmp" % state] = combo_face(state)
    pictures["jxgui4_0_list_background.bmp"] = list_background()
    pictures["jxgui4_0_list_header.bmp"] = list_header()
    pictures["jxgui4_0_ocl_views_standard.bmp"] = ocl_views(False)
    pictures["jxgui4_0_ocl_views_pressed.bmp"] = ocl_views(True)
    pictures["jxgui4_0_edit_frame.bmp"] = edit_frame()
    pictures["jxgui4_0_knob.bmp"] = knob_face()
    for state in ("standard", "pressed", "hilite", "disabled"):
        pictures["jxgui4_0_quickchannel_%s.bmp" % state] = picture_button(QUICK_CHANNEL_GLYPH, state)
        pictures["jxgui4_0_brightness_%s.bmp" % state] = picture_button(BRIGHTNESS_GLYPH, state)
    pictures["jxgui4_0_progress_unlit.bmp"] = progress_bar(False)
    pictures["jxgui4_0_progress_lit.bmp"] = progress_bar(True)
    pictures["jxgui4_0_clip_led_unlit.bmp"] = clip_led(False)
    pictures["jxgui4_0_clip_led_lit.bmp"] = clip_led(True)
    sheet, description = caption_font()
    pictures["fonts/jxgui4_0_caption.bmp"] = sheet

    for name, pic in sorted(pictures.items()):
        write_file(out, name, pic.bmp_bytes())
    write_file(out, "fonts/jxgui4_0_caption.bmp.description.txt", description)
    controls = control_templates()
    write_file(out, "jxgui4_0_controls.ini", controls)
    write_file(out, "mainscreen/jxgui4_0_controls.ini", mainscreen_control_templates(controls))
    write_file(out, "CObjectVolumeDlg.ini", OBJECT_VOLUME_DIALOG)
    write_file(out, "CReqJXGUI.ini", REQUESTER_DIALOG)
    write_file(out, "CProgressDlg1.ini", PROGRESS_DIALOG)
    # The message box over the video recorder names its own file; it looks
    # the same.
    write_file(out, "vcr/CReqJXGUI_vcr.ini", REQUESTER_DIALOG)


if __name__ == "__main__":
    main()
