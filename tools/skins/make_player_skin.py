#!/usr/bin/env python3
"""Writes the pictures of the older skinned controls into data/Bitmaps/Default/,
in the colours of make_skins.py.  No name is the beginning of another, since
the controls find a picture by the start of its file name:

  PlayerPanel<state>.bmp  the player-style panel as full-window skin pictures, one
                        per state (normal, pressed, hover, disabled): transport
                        buttons, a fader track, a text field and a level meter,
                        each at the rectangle PlayerPanel.ini names
  PlayerPanelLit.bmp    the panel with the level meter lit
  PlayerThumbs.bmp      the fader thumbs (normal, default, flash) at the
                        fader's rectangle, magenta elsewhere
  PlayerKnobFace.bmp    a knob face, 40 x 40, magenta round it
  PlayerKnobStrip.bmp   a film strip of 32 knob pictures on the dialog's ground,
                        8 columns x 4 rows of 32 x 32, turning through 300
                        degrees
  TwFader*.bmp          the older fader's track and thumbs
  TwButton*.bmp         the older bitmap button's states, 64 x 24
  PlayerPanel.ini       the rectangles of the panel's parts

Run from anywhere:  python3 tools/skins/make_player_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import math
import os
import sys

from make_skins import (ACCENT, DIALOG_BACK, DISABLED_FACE, DISABLED_TEXT, FACE_BOTTOM, FACE_TOP,
                        FRAME_DARK, FRAME_LIGHT, MAGENTA, METER_HIGH, METER_LOW, METER_OFF,
                        METER_TOP, TEXT, Picture, write_file)

PANEL_W, PANEL_H = 320, 96
# name: (left, top, right, bottom)
BUTTONS = {"Play": (12, 10, 52, 38), "Stop": (56, 10, 96, 38), "Record": (100, 10, 140, 38),
           "Loop": (144, 10, 184, 38)}
FADER = (196, 14, 308, 34)
THUMB_W, THUMB_H = 12, 20
TEXT_FIELD = (12, 48, 184, 70)
METER = (12, 78, 308, 88)
KNOB = 40
CELL, COLUMNS, ROWS = 32, 8, 4
TW_BUTTON_W, TW_BUTTON_H = 64, 24

INI = """; Rectangles (left, top, right, bottom) of the player-style panel's parts in
; PlayerPanel<state>.bmp; the fader's thumbs stand at its top left in PlayerThumbs.bmp
; (normal, default, flash, each %(tw)d x %(th)d, side by side).
[PlayerPanel]
%(buttons)s
Fader=%(fader)s
TextField=%(text)s
Meter=%(meter)s
"""


def rect_text(r):
    return "%d,%d,%d,%d" % r


def symbol(pic, name, r, colour):
    """The transport symbol of a button, centred in its rectangle."""
    cx, cy = (r[0] + r[2]) // 2, (r[1] + r[3]) // 2
    if name == "Play":
        for i in range(10):
            pic.fill(cx - 4 + i, cy - 8 + i * 8 // 10, cx - 3 + i, cy + 8 - i * 8 // 10, colour)
    elif name == "Stop":
        pic.fill(cx - 6, cy - 6, cx + 6, cy + 6, colour)
    elif name == "Record":
        for y in range(-7, 8):
            half = int(math.sqrt(max(0.0, 49.5 - y * y)))
            pic.fill(cx - half, cy + y, cx + half + 1, cy + y + 1, (220, 60, 50) if colour != DISABLED_TEXT else colour)
    else:
        pic.frame(cx - 8, cy - 5, cx + 8, cy + 5, colour, colour)
        pic.fill(cx + 4, cy - 7, cx + 5, cy - 2, colour)
        pic.fill(cx + 2, cy - 6, cx + 7, cy - 5, colour)


def panel(state):
    """The whole panel in one button state; the other parts look the same in
    every state."""
    pic = Picture(PANEL_W, PANEL_H, DIALOG_BACK)
    pic.frame(0, 0, PANEL_W, PANEL_H, FRAME_LIGHT, FRAME_DARK)
    for name, r in BUTTONS.items():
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
    # Fader track: a groove along the middle.
    l, t, r, b = FADER
    pic.fill(l, t, r, b, DIALOG_BACK)
    mid = (t + b) // 2
    pic.fill(l + 2, mid - 2, r - 2, mid + 2, FRAME_DARK)
    pic.fill(l + 2, mid + 1, r - 2, mid + 2, FRAME_LIGHT)
    # Text field: a sunken dark box.
    pic.fill(*TEXT_FIELD, (24, 26, 32))
    pic.frame(*TEXT_FIELD, FRAME_DARK, FRAME_LIGHT)
    meter(pic, False)
    return pic


def meter(pic, lit):
    """Segments of 3 pixels with a 1-pixel gap, green, yellow in the last
    quarter, red at the end."""
    l, t, r, b = METER
    pic.fill(l, t, r, b, FRAME_DARK)
    width = r - l
    for x in range(l + 1, r - 1, 4):
        if not lit:
            colour = METER_OFF
        elif x - l > width * 9 // 10:
            colour = METER_TOP
        elif x - l > width * 3 // 4:
            colour = METER_HIGH
        else:
            colour = METER_LOW
        pic.fill(x, t + 1, min(x + 3, r - 1), b - 1, colour)


def thumbs():
    """Normal, default and flash thumbs at the fader's top left."""
    pic = Picture(PANEL_W, PANEL_H, MAGENTA)
    for i, (face, edge) in enumerate(((FACE_TOP, FRAME_LIGHT), (FACE_TOP, ACCENT), (ACCENT, TEXT))):
        l, t = FADER[0] + i * THUMB_W, FADER[1]
        pic.gradient(l, t + 1, l + THUMB_W, t + THUMB_H - 1, face, FACE_BOTTOM if i < 2 else ACCENT)
        pic.frame(l, t + 1, l + THUMB_W, t + THUMB_H - 1, edge, FRAME_DARK)
        pic.fill(l + THUMB_W // 2 - 1, t + 4, l + THUMB_W // 2 + 1, t + THUMB_H - 4, ACCENT if i != 2 else FRAME_DARK)
    return pic


def knob_face(size, angle=None, ground=MAGENTA):
    """A round plate with a bevel on the ground colour; with an angle
    (radians, clockwise from straight down) an accent dot on its rim."""
    pic = Picture(size, size, ground)
    c = (size - 1) / 2.0
    radius = size / 2.0 - 1
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d <= radius:
                shade = (x + y) / (2.0 * size)
                colour = tuple(int(round(a + (b - a) * shade)) for a, b in zip(FACE_TOP, FACE_BOTTOM))
                if d > radius - 1.5:
                    colour = FRAME_LIGHT if x + y < size else FRAME_DARK
                pic.put(x, y, colour)
    if angle is not None:
        dx, dy = -math.sin(angle) * (radius - 5), math.cos(angle) * (radius - 5)
        for y in range(-2, 3):
            for x in range(-2, 3):
                if x * x + y * y <= 4:
                    pic.put(int(round(c + dx)) + x, int(round(c + dy)) + y, ACCENT)
    return pic


def knob_strip():
    """The strip is drawn 1:1, so its cells carry the dialog's ground."""
    pic = Picture(CELL * COLUMNS, CELL * ROWS, DIALOG_BACK)
    frames = COLUMNS * ROWS
    for i in range(frames):
        angle = math.radians(30 + 300.0 * i / (frames - 1))
        pic.blit(knob_face(CELL, angle, DIALOG_BACK), (i % COLUMNS) * CELL, (i // COLUMNS) * CELL)
    return pic


def tw_fader_track():
    pic = Picture(230, 20, DIALOG_BACK)
    pic.fill(4, 8, 226, 12, FRAME_DARK)
    pic.fill(4, 11, 226, 12, FRAME_LIGHT)
    for x in range(15, 216, 20):
        pic.fill(x, 2, x + 1, 5, FRAME_LIGHT)
        pic.fill(x, 15, x + 1, 18, FRAME_LIGHT)
    return pic


def tw_fader_thumb(default):
    pic = Picture(30, 18, MAGENTA)
    pic.gradient(0, 0, 30, 18, FACE_TOP, FACE_BOTTOM)
    pic.frame(0, 0, 30, 18, ACCENT if default else FRAME_LIGHT, FRAME_DARK)
    pic.fill(14, 3, 16, 15, ACCENT if not default else TEXT)
    return pic


def tw_button(state):
    pic = Picture(TW_BUTTON_W, TW_BUTTON_H, DIALOG_BACK)
    box = (0, 0, TW_BUTTON_W, TW_BUTTON_H)
    if state == "disabled":
        pic.fill(*box, DISABLED_FACE)
        pic.frame(*box, FRAME_LIGHT, FRAME_DARK)
    elif state == "pressed":
        pic.gradient(*box, FACE_BOTTOM, FACE_TOP)
        pic.frame(*box, FRAME_DARK, FRAME_LIGHT)
    else:
        pic.gradient(*box, FACE_TOP, FACE_BOTTOM)
        pic.frame(*box, FRAME_LIGHT, FRAME_DARK)
        if state == "hover":
            pic.frame(1, 1, TW_BUTTON_W - 1, TW_BUTTON_H - 1, ACCENT, ACCENT)
    return pic


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data", "Bitmaps", "Default")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)

    pictures = {
        "PlayerPanelNormal.bmp": panel("normal"),
        "PlayerPanelPressed.bmp": panel("pressed"),
        "PlayerPanelHover.bmp": panel("hover"),
        "PlayerPanelDisabled.bmp": panel("disabled"),
        "PlayerThumbs.bmp": thumbs(),
        "PlayerKnobFace.bmp": knob_face(KNOB),
        "PlayerKnobStrip.bmp": knob_strip(),
        "TwFaderTrack.bmp": tw_fader_track(),
        "TwFaderThumbNormal.bmp": tw_fader_thumb(False),
        "TwFaderThumbDefault.bmp": tw_fader_thumb(True),
    }
    lit = panel("normal")
    meter(lit, True)
    pictures["PlayerPanelLit.bmp"] = lit
    for state in ("normal", "pressed", "hover", "disabled"):
        pictures["TwButton%s.bmp" % state.capitalize()] = tw_button(state)
    for name, pic in sorted(pictures.items()):
        write_file(out, name, pic.bmp_bytes())
    buttons = "\n".join("%s=%s" % (name, rect_text(r)) for name, r in BUTTONS.items())
    write_file(out, "PlayerPanel.ini", INI % {"tw": THUMB_W, "th": THUMB_H, "buttons": buttons,
                                              "fader": rect_text(FADER), "text": rect_text(TEXT_FIELD),
                                              "meter": rect_text(METER)})


if __name__ == "__main__":
    main()
