#!/usr/bin/env python3
"""Writes the product-style control sheets of the shipped skin into
data/Bitmaps/jxgui.4.0/vcr/, in the colours of make_skins.py:

  jxgui4_0_default_vcr.bmp       every piece in its normal look
  jxgui4_0_default_down_vcr.bmp  pressed pieces (ticked boxes, lit meter LEDs)
  jxgui4_0_default_dis_vcr.bmp   disabled pieces (and the ticked check and radio
                                 boxes at their second places)
  jxgui4_0_default_high_vcr.bmp  pieces under the mouse
  jxgui4_0_style.ini             the style section "Pirv-StyleDefault": the
                                 skin's dark colours for the product-style
                                 controls

The product-style control factory cuts its controls from these sheets at the
places its style keys give (src/gui/controls/factory/CJXPirv_CreateCtrl.cpp);
this script reads those places from there, so that sheet and factory agree.

Run from anywhere:  python3 tools/skins/make_product_style_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import math
import os
import re
import sys

from make_skins import (ACCENT, CAPTION_BAND, DIALOG_BACK, DISABLED_FACE, DISABLED_TEXT, FACE_BOTTOM, FACE_TOP,
                        FRAME_DARK, FRAME_LIGHT, MAGENTA, METER_HIGH, METER_LOW, METER_OFF, METER_TOP, TEXT,
                        Picture, write_file)

HERE = os.path.dirname(os.path.abspath(__file__))
FACTORY = os.path.join(HERE, "..", "..", "src", "gui", "controls", "factory", "CJXPirv_CreateCtrl.cpp")
STATES = {"default": "jxgui4_0_default_vcr.bmp", "pressed": "jxgui4_0_default_down_vcr.bmp",
          "disabled": "jxgui4_0_default_dis_vcr.bmp", "hilite": "jxgui4_0_default_high_vcr.bmp"}
RECORD_RED = (220, 60, 50)

STYLE_INI = """; The product-style controls in the colours of the shipped skin.
; Written by tools/skins/make_product_style_skin.py.

[Pirv-StyleDefault]
dialog_bkgcolor = 40 44 54
texmap_caption_textcolor = 224 228 236
texmap_caption_inactive_textcolor = 128 130 136
frame_default_textcolor = 224 228 236
frame_client_color = 40 44 54
frame_graph_interiorcolor = 28 32 42
static_default_textcolor = 224 228 236
static_default_activetextcolor = 232 150 40
static_info_textcolor = 224 228 236
static_status_textcolor = 224 228 236
button_subline_textcolor = 224 228 236
button_subline_textcolorpressed = 232 150 40
button_subline_textcolordisabled = 128 130 136
button_subline_textcolorhighlighted = 255 255 255
button_default_textcolor = 224 228 236
button_default_textcolorpressed = 232 150 40
button_default_textcolordisabled = 128 130 136
button_default_textcolorhighlighted = 255 255 255
combo_default_textcolor = 224 228 236
combo_default_textcolorselected = 255 255 255
combo_default_textcolordisabled = 128 130 136
combo_default_menucolor = 28 32 42
combo_default_menucolorselected = 78 84 98
edit_default_textcolor = 224 228 236
edit_default_bkgcolor = 28 32 42
"""


def placements():
    """The factory's default places: key -> (left, top, right, bottom)."""
    with open(FACTORY, encoding="utf-8") as source:
        text = source.read()
    found = {}
    for key, value in re.findall(r'R\("([a-z0-9_]+)", "([-0-9 ]+)"\)', text):
        if "placement" in key:
            found[key] = tuple(int(v) for v in value.split())
    return found


# ----------------------------------------------------------------- pieces --

def face(pic, r, state, raised=True):
    """A button face with a one-pixel bevel."""
    left, top, right, bottom = r
    if state == "disabled":
        pic.fill(left, top, right, bottom, DISABLED_FACE)
        pic.frame(left, top, right, bottom, FRAME_LIGHT, FRAME_DARK)
        return
    if state == "pressed" or not raised:
        pic.gradient(left, top, right, bottom, FACE_BOTTOM, FACE_TOP)
        pic.frame(left, top, right, bottom, FRAME_DARK, FRAME_LIGHT)
    else:
        pic.gradient(left, top, right, bottom, FACE_TOP, FACE_BOTTOM)
        pic.frame(left, top, right, bottom, FRAME_LIGHT, FRAME_DARK)
    if state == "hilite":
        pic.frame(left + 1, top + 1, right - 1, bottom - 1, ACCENT, ACCENT)


def ink(state):
    return {"disabled": DISABLED_TEXT, "pressed": ACCENT, "hilite": (255, 255, 255)}.get(state, TEXT)


def triangle(pic, cx, cy, size, direction, colour):
    """A filled triangle pointing right, left, up or down, centred."""
    for i in range(size):
        half = (size - 1 - i) * 2 // 3 if direction in ("right", "left") else i * 2 // 3
        if direction == "right":
            pic.fill(cx - size // 2 + i, cy - half, cx - size // 2 + i + 1, cy + half + 1, colour)
        elif direction == "left":
            pic.fill(cx + size // 2 - i, cy - half, cx + size // 2 - i + 1, cy + half + 1, colour)
        elif direction == "up":
            pic.fill(cx - half, cy - size // 2 + i, cx + half + 1, cy - size // 2 + i + 1, colour)
        else:
            pic.fill(cx - half, cy + size // 2 - i, cx + half + 1, cy + size // 2 - i + 1, colour)


def disc(pic, cx, cy, radius, colour):
    for y in range(-radius, radius + 1):
        half = int(math.sqrt(max(0.0, (radius + 0.5) ** 2 - y * y)))
        pic.fill(cx - half, cy + y, cx + half + 1, cy + y + 1, colour)


def symbol(pic, name, r, state):
    """The sign on a transport or small button."""
    colour = ink(state)
    cx, cy = (r[0] + r[2]) // 2, (r[1] + r[3]) // 2
    size = max(5, min(r[2] - r[0], r[3] - r[1]) // 2)
    if name == "play":
        triangle(pic, cx, cy, size, "right", colour)
    elif name == "stop":
        pic.fill(cx - size // 2, cy - size // 2, cx + size // 2, cy + size // 2, colour)
    elif name == "pause":
        pic.fill(cx - size // 2, cy - size // 2, cx - 1, cy + size // 2, colour)
        pic.fill(cx + 2, cy - size // 2, cx + size // 2 + 1, cy + size // 2, colour)
    elif name == "rewind":
        triangle(pic, cx - size // 3, cy, size * 2 // 3, "left", colour)
        triangle(pic, cx + size // 3, cy, size * 2 // 3, "left", colour)
    elif name == "fastforward":
        triangle(pic, cx - size // 3, cy, size * 2 // 3, "right", colour)
        triangle(pic, cx + size // 3, cy, size * 2 // 3, "right", colour)
    elif name == "home":
        pic.fill(cx - size // 2, cy - size // 2, cx - size // 2 + 2, cy + size // 2, colour)
        triangle(pic, cx + 2, cy, size * 2 // 3, "left", colour)
    elif name == "stepforward":
        triangle(pic, cx - 2, cy, size * 2 // 3, "right", colour)
        pic.fill(cx + size // 3, cy - size // 2, cx + size // 3 + 2, cy + size // 2, colour)
    elif name == "stepback":
        pic.fill(cx - size // 3 - 2, cy - size // 2, cx - size // 3, cy + size // 2, colour)
        triangle(pic, cx + 2, cy, size * 2 // 3, "left", colour)
    elif name in ("record", "recordstop"):
        red = DISABLED_TEXT if state == "disabled" else RECORD_RED
        disc(pic, cx, cy, size // 2, red)
        if name == "recordstop":
            pic.fill(cx - size // 4, cy - size // 4, cx + size // 4, cy + size // 4, colour)
    elif name in ("previous", "scrollleft"):
        triangle(pic, cx, cy, size, "left", colour)
    elif name in ("next", "scrollright"):
        triangle(pic, cx, cy, size, "right", colour)
    elif name in ("moveup", "scrollup"):
        triangle(pic, cx, cy, size, "up", colour)
    elif name in ("movedown", "scrolldown"):
        triangle(pic, cx, cy, size, "down", colour)
    elif name == "minus":
        pic.fill(cx - size // 2, cy - 1, cx + size // 2 + 1, cy + 1, colour)
    elif name == "plus":
        pic.fill(cx - size // 2, cy - 1, cx + size // 2 + 1, cy + 1, colour)
        pic.fill(cx - 1, cy - size // 2, cx + 1, cy + size // 2 + 1, colour)
    elif name == "close":
        for i in range(-3, 4):
            pic.fill(cx + i, cy + i, cx + i + 2, cy + i + 1, colour)
            pic.fill(cx + i, cy - i, cx + i + 2, cy - i + 1, colour)
    elif name == "minimize":
        pic.fill(cx - 4, cy + 3, cx + 5, cy + 5, colour)
    elif name == "maximize":
        pic.frame(cx - 4, cy - 4, cx + 5, cy + 5, colour, colour)
        pic.fill(cx - 4, cy - 4, cx + 5, cy - 2, colour)
    elif name == "restore":
        pic.frame(cx - 4, cy - 1, cx + 3, cy + 5, colour, colour)
        pic.frame(cx - 1, cy - 4, cx + 5, cy + 2, colour, colour)
    elif name == "browse":
        for dx in (-4, 0, 4):
            pic.fill(cx + dx - 1, cy + 2, cx + dx + 1, cy + 4, colour)


def check_mark(pic, r, colour):
    x, y = r[0] + 3, (r[1] + r[3]) // 2
    for i, (dx, dy) in enumerate([(0, 0), (1, 1), (2, 2), (3, 1), (4, 0), (5, -1), (6, -2), (7, -3)]):
        pic.fill(x + dx, y + dy, x + dx + 1, y + dy + 2, colour)


def box(pic, r, state, round_box, ticked):
    """A check or radio box at the left of its place, on the dialog's ground."""
    pic.fill(*r, DIALOG_BACK)
    size = min(14, r[3] - r[1] - 2)
    top = (r[1] + r[3] - size) // 2
    inner = (r[0] + 1, top, r[0] + 1 + size, top + size)
    ground = DISABLED_FACE if state == "disabled" else FACE_BOTTOM
    edge = ACCENT if state == "hilite" else FRAME_LIGHT
    if round_box:
        cx, cy = (inner[0] + inner[2]) // 2, (inner[1] + inner[3]) // 2
        disc(pic, cx, cy, size // 2, edge)
        disc(pic, cx, cy, size // 2 - 1, ground)
        if ticked:
            disc(pic, cx, cy, size // 4, ACCENT if state != "disabled" else DISABLED_TEXT)
    else:
        pic.fill(*inner, ground)
        pic.frame(*inner, FRAME_DARK, edge)
        if ticked:
            check_mark(pic, inner, ACCENT if state != "disabled" else DISABLED_TEXT)


def frame_piece(pic, r, caption):
    """A panel: a dark bevel round the dialog's ground, a caption band on top."""
    pic.fill(*r, DIALOG_BACK)
    pic.frame(*r, FRAME_DARK, FRAME_LIGHT)
    pic.frame(r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1, FRAME_LIGHT, FRAME_DARK)
    if caption:
        pic.fill(r[0] + 2, r[1] + 2, r[2] - 2, min(r[1] + 18, r[3] - 2), CAPTION_BAND)


def track(pic, r, vertical):
    pic.fill(*r, DIALOG_BACK)
    if vertical:
        cx = (r[0] + r[2]) // 2
        pic.fill(cx - 2, r[1] + 2, cx + 2, r[3] - 2, FRAME_DARK)
        pic.fill(cx - 1, r[1] + 3, cx + 1, r[3] - 3, CAPTION_BAND)
    else:
        cy = (r[1] + r[3]) // 2
        pic.fill(r[0] + 2, cy - 2, r[2] - 2, cy + 2, FRAME_DARK)
        pic.fill(r[0] + 3, cy - 1, r[2] - 3, cy + 1, CAPTION_BAND)


def thumb(pic, r, state):
    face(pic, r, state)
    cx, cy = (r[0] + r[2]) // 2, (r[1] + r[3]) // 2
    pic.fill(cx - 1, cy - 1, cx + 1, cy + 1, ACCENT if state != "disabled" else DISABLED_TEXT)


def meter(pic, r, lit):
    """The level meter: LED segments, lit up to three quarters in the pressed sheet."""
    pic.fill(*r, FRAME_DARK)
    width = r[2] - r[0]
    for x in range(r[0] + 2, r[2] - 2, 4):
        part = (x - r[0]) / width
        if not lit:
            colour = METER_OFF
        elif part > 0.85:
            colour = METER_TOP
        elif part > 0.65:
            colour = METER_HIGH
        else:
            colour = METER_LOW
        pic.fill(x, r[1] + 3, x + 3, r[3] - 3, colour)


def knob(pic, r, state):
    pic.fill(*r, DIALOG_BACK)
    cx, cy = (r[0] + r[2]) // 2, (r[1] + r[3]) // 2
    radius = min(r[2] - r[0], r[3] - r[1]) // 2 - 1
    disc(pic, cx, cy, radius, FRAME_DARK)
    disc(pic, cx, cy, radius - 2, DISABLED_FACE if state == "disabled" else FACE_TOP)
    disc(pic, cx, cy, radius - 5, FACE_BOTTOM)
    mark = ACCENT if state != "disabled" else DISABLED_TEXT
    pic.fill(cx - 1, cy - radius + 3, cx + 2, cy - radius + 9, mark)


def field(pic, r, state):
    """An edit field's frame: sunken, with the field's dark ground inside."""
    pic.fill(*r, CAPTION_BAND if state != "disabled" else DISABLED_FACE)
    pic.frame(*r, FRAME_DARK, FRAME_LIGHT)


def sheet(state, places):
    width = max(r[2] for r in places.values()) + 3
    height = max(r[3] for r in places.values()) + 3
    pic = Picture(width, height, MAGENTA)

    def at(key):
        return places[key]

    # Panels first: other pieces that share their area are drawn over them.
    frame_piece(pic, at("frame_velder_placement"), False)
    frame_piece(pic, at("frame_subline_placement"), False)
    frame_piece(pic, at("frame_default_placement"), True)
    frame_piece(pic, at("frame_graph_placement"), False)
    pic.fill(*at("frame_black_placement"), (0, 0, 0))
    pic.frame(*at("frame_black_placement"), FRAME_DARK, FRAME_LIGHT)
    frame_piece(pic, at("frame_tipwindow_placement"), False)
    pic.fill(*at("frame_horizontalline_placement"), FRAME_LIGHT)
    pic.fill(*at("frame_verticalline_placement"), FRAME_LIGHT)

    info = at("static_info_placement")
    pic.fill(*info, CAPTION_BAND)
    pic.frame(*info, FRAME_DARK, FRAME_LIGHT)
    for key in ("static_subline_placement", "static_status_placement"):
        pic.fill(*at(key), DIALOG_BACK)
        r = at(key)
        pic.fill(r[0] + 2, (r[1] + r[3]) // 2 - 1, r[2] - 2, (r[1] + r[3]) // 2 + 1, ACCENT)
    for number in range(1, 5):
        r = at("static_step%d_placement" % number)
        pic.fill(*r, DIALOG_BACK)
        lit = state == "pressed" or (state == "hilite" and number == 1)
        disc(pic, (r[0] + r[2]) // 2, (r[1] + r[3]) // 2, (r[2] - r[0]) // 2 - 3,
             ACCENT if lit else FACE_TOP)
        for dot in range(number):
            x = (r[0] + r[2]) // 2 - (number - 1) * 2 + dot * 4
            pic.fill(x - 1, (r[1] + r[3]) // 2 - 1, x + 1, (r[1] + r[3]) // 2 + 1, CAPTION_BAND)

    # Faders: tracks, then thumbs.
    track(pic, at("fader_horizontal_placement"), False)
    track(pic, at("fader_playposition_placement"), False)
    track(pic, at("fader_vertical_placement"), True)
    track(pic, at("fader_slidehorz_placement"), False)
    track(pic, at("fader_slidevert_placement"), True)
    track(pic, at("fader_scrollhorz_placement"), False)
    track(pic, at("fader_scrollvert_placement"), True)
    for key in ("fader_horizontal_thumbplacement", "fader_vertical_thumbplacement",
                "fader_playposition_thumbplacement", "fader_slidehorz_thumbplacement",
                "fader_slidevert_thumbplacement", "fader_scrollhorz_thumbplacement",
                "fader_scrollvert_thumbplacement"):
        thumb(pic, at(key), state)

    # Buttons.
    for key in ("button_default_placement", "button_defaultsmall_placement", "button_subline_placement",
                "button_doubleframe_placement", "button_tab_placement", "button_default_secondplacement",
                "button_doubleframe_secondplacement"):
        face(pic, at(key), state)
    for key in ("button_doubleframe_placement", "button_doubleframe_secondplacement"):
        r = at(key)
        pic.frame(r[0] + 2, r[1] + 2, r[2] - 2, r[3] - 2, FRAME_DARK, FRAME_LIGHT)
    symbols = ("home", "rewind", "stop", "play", "fastforward", "stepforward", "stepback", "pause", "recordstop",
               "record", "close", "minimize", "maximize", "restore", "browse", "minus", "plus", "moveup",
               "movedown", "previous", "next", "scrollleft", "scrollright", "scrollup", "scrolldown")
    for name in symbols:
        r = at("button_%s_placement" % name)
        face(pic, r, state)
        symbol(pic, name, r, state)
    ticked = state == "pressed"
    box(pic, at("button_checkbox_placement"), state, False, ticked)
    box(pic, at("button_sublinecheckbox_placement"), state, False, ticked)
    box(pic, at("button_radio_placement"), state, True, ticked)
    if state == "disabled":
        # The ticked boxes a disabled check or radio button shows.
        box(pic, at("button_checkbox_secondplacement"), state, False, True)
        box(pic, at("button_radio_secondplacement"), state, True, True)

    # Combo box, edit, spin buttons, meter, knob.
    field(pic, at("combo_default_placement"), state)
    r = at("combo_default_buttonplacement")
    face(pic, r, state)
    symbol(pic, "movedown", r, state)
    field(pic, at("edit_default_placement"), state)
    for key, direction in (("spin_edit_upplacement", "moveup"), ("spin_edit_downplacement", "movedown"),
                           ("spin_embedded_upplacement", "moveup"), ("spin_embedded_downplacement", "movedown")):
        r = at(key)
        face(pic, r, state)
        symbol(pic, direction, r, state)
    meter(pic, at("peak_default_placement"), state == "pressed")
    knob(pic, at("knob_default_placement"), state)
    return pic


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "Bitmaps", "jxgui.4.0")
    places = placements()
    for state, name in STATES.items():
        write_file(out, os.path.join("vcr", name), sheet(state, places).bmp8_bytes())
    write_file(out, os.path.join("vcr", "jxgui4_0_style.ini"), STYLE_INI)


if __name__ == "__main__":
    main()
