#!/usr/bin/env python3
"""Writes the main frame's skin pictures into data/Bitmaps/ and gives the
sections of the skin surface file that name their pieces (FRAME_SURFACE, which
make_tooltip_skin.py puts into Bitmaps/Default/surface.ini):

  MainFrameBkg.bmp, ...U, ...S, ...H   the frame atlas in four states (normal,
                        up, selected, hover): the information bar at the top
                        (640 x 34, its controls at the rectangles that also
                        place them, the status line's field at the right),
                        below it the video monitor ground, the
                        frame border pieces and the arranger's edges, scroll,
                        zoom and transport pieces
  StoryboardBkg.bmp     the storyboard's edges, track ground and scroll bar
  VideoRecorder.bmp     the recorder's ground, stretched keeping its border
  FL_*_VFX_*.bmp        the arranger's effect button (selected or not, up or
                        down), 16 x 16
  DragObject.bmp        the picture shown while an object is dragged
  BigCursor.bmp         the frame over a track where a dragged file would lie
  Caption*.bmp          the frame's and movie windows' caption buttons, 16 x 16
  Default/ar_transition_default.bmp, ar_transition_small.bmp
                        the transition pictures of the arranger

Run from anywhere:  python3 tools/skins/make_frame_skin.py [output folder]
The output is committed; it is the same on every run.
"""

import os
import sys

from glyphs5x7 import GLYPHS
from make_skins import (ACCENT, CAPTION_BAND, CAPTION_HEIGHT, DIALOG_BACK, FACE_BOTTOM, FACE_TOP,
                        FRAME_DARK, FRAME_LIGHT, MAGENTA, METER_HIGH, METER_LOW, METER_OFF, TEXT, Picture,
                        write_file)

STATES = ("", "U", "S", "H")
# The information bar's picture is as wide as the atlas: its controls on the
# left, the status line's field on the right.
ATLAS_W = 640
BAR_H = 34
# The arranger's top edges hold the row of mode buttons (3 to 25) and, under
# it, the marker row and the ruler band above the first track (the markers'
# flags stand 32 pixels above it), so that no marker stands behind a button.
ARRANGER_TOP_H = 58
ATLAS_H = BAR_H + ARRANGER_TOP_H + 2
# The bottom edges hold the strip under the tracks with the scroll bar and
# its arrows (14 high, one pixel under the tracks) and the frame's last two
# rows: the views keep this height less two clear at their bottom.
BOTTOM_H = 18
EDGE = 6
INFOBAR = {
    "DISCTYPE_BUTTON": (8, 5, 68, 29),
    "FILLLEVEL_STATIC": (76, 2, 136, 19),
    "DISCSIZE_STATIC": (140, 2, 204, 19),
    "DISCTIME_STATIC": (208, 2, 276, 19),
    "CHAPTERNAME_STATIC": (280, 2, 336, 19),
    "CHAPTERSIZE_STATIC": (340, 2, 372, 19),
    "MEDIALIMIT_STATIC": (376, 2, 412, 19),
    "FILLLEVEL_PEAK": (76, 21, 412, 30),
}
# The status line's field in the information bar's picture, left, top,
# right, bottom like every piece: the ground of the bar's work display, which
# stands at the same place in the bar. A bar wider than the picture stretches
# the picture's middle, and the display with it, so the field keeps its
# distance to the bar's right end.
STATUSBAR = (424, 6, ATLAS_W - EDGE, 28)
# The screen classes' own places of the field: the small screen's is the
# normal one; the large screen's is written for a bar of the screen's width
# and reaches past the picture (the normal field's width is drawn stretched).
STATUSBAR_SMALL = STATUSBAR
STATUSBAR_LARGE = (424, 6, 1274, 28)
VIDEO_MONITOR = (0, 34, 48, 78)
BORDERS = [(48, 34, 50, 42), (50, 34, 58, 36), (58, 34, 60, 42), (60, 34, 68, 36)]
ARRANGER = {
    "LEFTTOPEDGE": (70, 34, 78, 34 + ARRANGER_TOP_H),
    "RIGHTTOPEDGE": (78, 34, 86, 34 + ARRANGER_TOP_H),
    "RIGHTBOTTOMEDGE": (86, 34, 94, 34 + BOTTOM_H),
    "LEFTBOTTOMEDGE": (94, 34, 102, 34 + BOTTOM_H),
    "TOPEDGE": (102, 34, 118, 34 + ARRANGER_TOP_H),
    "TOPEDGE_CONTROLS_BKG": (118, 34, 150, 54),
    "RIGHTEDGE": (150, 34, 158, 50),
    "BOTTOMEDGE": (158, 34, 174, 34 + BOTTOM_H),
    "LEFTEDGE": (174, 34, 182, 50),
    "SCROLL_LEFT": (182, 34, 198, 48),
    "SCROLL_RIGHT": (198, 34, 214, 48),
    "HORIZONTAL_SCROLLBAR": (214, 34, 246, 48),
    "HORIZONTAL_ZOOMIN": (246, 34, 262, 48),
    "HORIZONTAL_ZOOMOUT": (262, 34, 278, 48),
    "TRANSPORTBKG": (278, 34, 358, 62),
}
# The storyboard's top edges hold the row of mode buttons above the cells
# (3 to 25) and, under it, the band above the cells' row (18 pixels) with the
# movie's start and end flags at its top: a storyboard shows no time there.
SB_TOP_H = 46
SB_W, SB_H = 96, SB_TOP_H + 26
STORYBOARD = {
    "LEFTTOPEDGE": (0, 0, 8, SB_TOP_H),
    "RIGHTTOPEDGE": (8, 0, 16, SB_TOP_H),
    "RIGHTBOTTOMEDGE": (16, 0, 24, BOTTOM_H),
    "LEFTBOTTOMEDGE": (24, 0, 32, BOTTOM_H),
    "TOPEDGE": (32, 0, 48, SB_TOP_H),
    "RIGHTEDGE": (48, 0, 56, 16),
    "BOTTOMEDGE": (56, 0, 72, BOTTOM_H),
    "LEFTEDGE": (72, 0, 80, 16),
    "TRACKS_BKG": (0, SB_TOP_H + 2, 64, SB_TOP_H + 26),
    "HORIZONTAL_SCROLLBAR": (64, SB_TOP_H + 2, 96, SB_TOP_H + 16),
}
VCR_W, VCR_H = 32, 32
CAPTION = 16
BAR_TOP, BAR_BOTTOM = (58, 64, 78), (36, 40, 50)
SLOT = (20, 22, 28)

FRAME_SURFACE = """
; The main frame's pieces.  Written by tools/skins/make_frame_skin.py.
; Rectangles are left, top, right, bottom in the pictures they are cut from;
; the information bar's controls stand at the same rectangles in the bar.
[MAINFRAME]
FILL_INFOBAR = %(fill)s
INFOBAR_VERT_EDGE_LEFT = %(edge)d,0,0,0
INFOBAR_VERT_EDGE_RIGHT = %(edge)d,0,0,0
%(infobar)s
STATUSBAR = %(status)s
%(borders)s

[MAINFRAME_800x600]
STATUSBAR = %(status_small)s

[MAINFRAME_1280x1024]
STATUSBAR = %(status_large)s

[VIDEO_MONITOR]
VIDEO_MONITOR_BKG = %(monitor)s

[ARRANGER]
%(arranger)s
; The empty movie's "Drag movies here" box: the grey of the objects' name
; bands, on which the hint's dark text reads.
EMPTY_VIP_HINT_BKGCLR = 176,179,186,0
; The zoom bar and the scroll buttons in the frame's strip under each view:
; offsets from the view's bottom left (bar, left button) and bottom right.
Scroll_Horizontal_offset = 16,1,-32,0
Scroll_Left_offset = 0,1,0,0
Scroll_Right_offset = -16,1,0,0

[STORYBOARD]
%(storyboard)s
Scroll_Horizontal_offset = 16,1,-32,0
Scroll_Left_offset = 0,1,0,0
Scroll_Right_offset = -16,1,0,0

[ARRANGEMENT_OBJECT]
%(arrangement)s
; A selected object's name stands in light text on a deep amber band; the
; same light colour draws a muted object's content on the object's slate.
SEL_OBJECT_TITLE_FG = 255,240,214,0
SEL_OBJECT_TITLE_BG = 150,76,8,0

; The markers' flags and names stand on the ruler's dark ground, each kind in
; a light tone of its own that reads there (4.5 : 1 or better): chapters in a
; light coral, positions in amber, the start green and the end rose. The
; names of the emotion ranges stand on the ranges' own light bars: a
; near-black that reads on every colour a style gives them.
[TIMELINE]
%(markers)s
MarkerColor_20 = 24,26,32,0

; The skinned pop-up menus: light text on the dialog's ground, the pressed
; face under the chosen item, disabled items in the muted text colour.
[MENU_COLORS]
COMMON_COLOR_MENU_TEXT_NORMAL = 224,228,236
COMMON_COLOR_MENU_TEXT_SELECTED = 255,255,255
COMMON_COLOR_MENU_TEXT_DISABLED = 128,130,136
COMMON_COLOR_MENU_BKG_NORMAL = 40,44,54
COMMON_COLOR_MENU_BKG_SELECTED = 78,84,98

[LAYOUT:VCR]
VCR_BORDER = 4,4,4,4
VCR_SIZE = 320,240,0,0
"""


# The label and flag colour of each marker kind (by its type number) on the
# ruler's ground (34, 37, 42).
MARKER_COLOURS = {
    0: (220, 224, 232),   # general
    1: (120, 230, 150),   # the movie's start
    2: (255, 150, 170),   # the movie's end
    3: (190, 170, 255),   # script
    4: (120, 200, 240),   # scene
    5: (240, 210, 100),   # position
    6: (255, 140, 110),   # chapter
    7: (200, 205, 215),   # bar
    8: (160, 166, 178),   # quarter
    9: (120, 220, 230), 10: (120, 220, 230), 11: (120, 220, 230),   # commercial break
    12: (230, 170, 255), 13: (230, 170, 255),   # cross-fade through
    14: (170, 230, 120), 15: (170, 230, 120),   # smooth
    16: (245, 245, 245),  # play
    17: (200, 205, 215),  # beat
    18: (255, 210, 150),  # harmony
}


def rect_text(r):
    return "%d,%d,%d,%d" % r


def surface_text():
    return FRAME_SURFACE % {
        "fill": rect_text((0, 0, ATLAS_W, BAR_H)),
        "edge": EDGE,
        "infobar": "\n".join("%s = %s" % (k, rect_text(v)) for k, v in INFOBAR.items()),
        "status": rect_text(STATUSBAR),
        "status_small": rect_text(STATUSBAR_SMALL),
        "status_large": rect_text(STATUSBAR_LARGE),
        "borders": "\n".join("border.placement.%d = %s" % (i, rect_text(r)) for i, r in enumerate(BORDERS)),
        "monitor": rect_text(VIDEO_MONITOR),
        "arranger": "\n".join("%s = %s" % (k, rect_text(v)) for k, v in ARRANGER.items()),
        "storyboard": "\n".join("%s = %s" % (k, rect_text(v)) for k, v in STORYBOARD.items()),
        "arrangement": "\n".join("%s = %s" % (k, rect_text(v)) for k, v in ARRANGEMENT_OBJECT.items()),
        "markers": "\n".join("MarkerColor_%02d = %s" % (kind, rect_text(colour + (0,)))
                             for kind, colour in sorted(MARKER_COLOURS.items())),
    }


def shade(colour, amount):
    return tuple(max(0, min(255, c + amount)) for c in colour)


def text(pic, x, y, s, colour):
    """5 x 7 glyphs, one pixel per dot, 6 pixels a character."""
    for ch in s:
        rows = GLYPHS.get(ch, GLYPHS["?"]).split("|")
        for gy, bits in enumerate(rows):
            for gx, dot in enumerate(bits):
                if dot == "#":
                    pic.put(x + gx, y + gy, colour)
        x += 6


def recess(pic, r, ground=SLOT):
    left, top, right, bottom = r
    pic.fill(left, top, right, bottom, ground)
    pic.frame(left, top, right, bottom, FRAME_DARK, FRAME_LIGHT)


def button(pic, r, state):
    left, top, right, bottom = r
    if state == "S":
        pic.gradient(left, top, right, bottom, FACE_BOTTOM, FACE_TOP)
        pic.frame(left, top, right, bottom, FRAME_DARK, FRAME_LIGHT)
    else:
        pic.gradient(left, top, right, bottom, FACE_TOP, FACE_BOTTOM)
        pic.frame(left, top, right, bottom, FRAME_LIGHT, FRAME_DARK)
        if state == "H":
            pic.frame(left + 1, top + 1, right - 1, bottom - 1, ACCENT, ACCENT)


def disc_symbol(pic, r, state):
    """A small disc on the disc type button."""
    left, top, right, bottom = r
    cx, cy, radius = left + 14, (top + bottom) // 2, 7
    colour = ACCENT if state in ("S", "H") else TEXT
    for y in range(cy - radius, cy + radius + 1):
        for x in range(cx - radius, cx + radius + 1):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= radius * radius and d > 4:
                pic.put(x, y, shade(colour, -40 if d > 25 else 0))
    text(pic, left + 26, cy - 3, "DISC", colour)


def status_field(pic, r):
    """The work display's ground: a recessed field, lit a little at its left
    end and fading to the right."""
    left, top, right, bottom = r
    lit, dark = (34, 38, 48), (16, 18, 23)
    for x in range(left, right):
        t = (x - left) / max(1, right - left - 1)
        pic.fill(x, top, x + 1, bottom, tuple(round(a + (b - a) * t) for a, b in zip(lit, dark)))
    pic.frame(left, top, right, bottom, FRAME_DARK, FRAME_LIGHT)


def meter(pic, r, lit):
    left, top, right, bottom = r
    recess(pic, r, (14, 16, 20))
    x = left + 2
    count = (right - left - 4) // 4
    for i in range(count):
        if lit:
            colour = METER_LOW if i < count * 0.7 else METER_HIGH
        else:
            colour = METER_OFF
        pic.fill(x, top + 2, x + 3, bottom - 2, colour)
        x += 4


def arranger_piece(pic, name, r, state):
    left, top, right, bottom = r
    if name.endswith("EDGE") or name == "TOPEDGE_CONTROLS_BKG":
        pic.gradient(left, top, right, bottom, shade(DIALOG_BACK, 10), DIALOG_BACK)
        if "TOP" in name:
            pic.fill(left, top, right, top + 1, FRAME_LIGHT)
        if "BOTTOM" in name:
            pic.fill(left, bottom - 1, right, bottom, FRAME_DARK)
        if "LEFT" in name:
            pic.fill(left, top, left + 1, bottom, FRAME_LIGHT)
        if "RIGHT" in name:
            pic.fill(right - 1, top, right, bottom, FRAME_DARK)
        return
    if name == "TRANSPORTBKG":
        pic.gradient(left, top, right, bottom, BAR_TOP, BAR_BOTTOM)
        pic.frame(left, top, right, bottom, FRAME_LIGHT, FRAME_DARK)
        return
    if name == "HORIZONTAL_SCROLLBAR":
        # Up: the bar's groove; selected: its thumb. Both stretch between
        # caps of 4 and 6 pixels, so the thumb carries no grip lines: in its
        # stretched middle they would smear into wide blurs.
        if state == "S":
            pic.gradient(left, top + 2, right, bottom - 2, FACE_TOP, FACE_BOTTOM)
            pic.frame(left, top + 2, right, bottom - 2, FRAME_LIGHT, FRAME_DARK)
        else:
            recess(pic, r, SLOT)
        return
    button(pic, r, state)
    cx, cy = (left + right) // 2, (top + bottom) // 2
    mark = ACCENT if state == "H" else TEXT
    if name == "SCROLL_LEFT":
        for i in range(4):
            pic.fill(cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1, mark)
    elif name == "SCROLL_RIGHT":
        for i in range(4):
            pic.fill(cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1, mark)
    elif name == "HORIZONTAL_ZOOMIN":
        pic.fill(cx - 3, cy, cx + 4, cy + 1, mark)
        pic.fill(cx, cy - 3, cx + 1, cy + 4, mark)
    elif name == "HORIZONTAL_ZOOMOUT":
        pic.fill(cx - 3, cy, cx + 4, cy + 1, mark)


def frame_atlas(state):
    pic = Picture(ATLAS_W, ATLAS_H, DIALOG_BACK)
    # The information bar: a ground that stretches evenly between its edges.
    pic.gradient(0, 0, ATLAS_W, BAR_H, BAR_TOP, BAR_BOTTOM)
    pic.fill(0, 0, ATLAS_W, 1, FRAME_LIGHT)
    pic.fill(0, 0, 1, BAR_H, FRAME_LIGHT)
    pic.fill(ATLAS_W - 1, 0, ATLAS_W, BAR_H, FRAME_DARK)
    pic.fill(0, BAR_H - 1, ATLAS_W, BAR_H, FRAME_DARK)
    status_field(pic, STATUSBAR)
    if state:
        # The controls' own looks in the up, selected and hover pictures.
        button(pic, INFOBAR["DISCTYPE_BUTTON"], state)
        disc_symbol(pic, INFOBAR["DISCTYPE_BUTTON"], state)
        for key, r in INFOBAR.items():
            if key.endswith("_STATIC"):
                pic.gradient(r[0], r[1], r[2], r[3], BAR_TOP, shade(BAR_TOP, -8))
        meter(pic, INFOBAR["FILLLEVEL_PEAK"], state == "S")
    # The video monitor's ground: a dark plate with a bevel.
    left, top, right, bottom = VIDEO_MONITOR
    pic.fill(left, top, right, bottom, (12, 13, 16))
    pic.frame(left, top, right, bottom, FRAME_DARK, FRAME_LIGHT)
    # The frame's border: a light edge left and top, a dark one right and bottom.
    for i, r in enumerate(BORDERS):
        pic.fill(r[0], r[1], r[2], r[3], FRAME_LIGHT if i < 2 else FRAME_DARK)
    for name, r in ARRANGER.items():
        arranger_piece(pic, name, r, state or "U")
    return pic


def storyboard():
    pic = Picture(SB_W, SB_H, DIALOG_BACK)
    for name, r in STORYBOARD.items():
        if name == "TRACKS_BKG":
            pic.gradient(r[0], r[1], r[2], r[3], (30, 33, 41), (24, 26, 33))
            for x in range(r[0] + 15, r[2], 16):
                pic.fill(x, r[1], x + 1, r[3], (36, 40, 50))
        elif name == "HORIZONTAL_SCROLLBAR":
            recess(pic, r, (26, 29, 36))
            pic.gradient(r[0] + 8, r[1] + 3, r[2] - 8, r[3] - 3, FACE_TOP, FACE_BOTTOM)
        else:
            arranger_piece(pic, name, r, "U")
    return pic


def video_recorder():
    pic = Picture(VCR_W, VCR_H, (16, 18, 22))
    pic.frame(0, 0, VCR_W, VCR_H, FRAME_LIGHT, FRAME_DARK)
    pic.frame(1, 1, VCR_W - 1, VCR_H - 1, FACE_TOP, FRAME_DARK)
    pic.frame(3, 3, VCR_W - 3, VCR_H - 3, FRAME_DARK, FRAME_LIGHT)
    return pic


def effect_button(selected, down):
    pic = Picture(16, 16, MAGENTA)
    face = ACCENT if selected else FACE_TOP
    pic.gradient(1, 1, 15, 15, shade(face, -20) if down else face, shade(face, -50) if not down else face)
    pic.frame(1, 1, 15, 15, FRAME_DARK if down else FRAME_LIGHT, FRAME_LIGHT if down else FRAME_DARK)
    text(pic, 3, 5 + (1 if down else 0), "F", TEXT)
    text(pic, 8, 5 + (1 if down else 0), "X", TEXT)
    return pic


def big_cursor():
    """The file-drag frame: drawn opaque and stretched over the file's
    length, so its 4-pixel corners keep the border sharp."""
    pic = Picture(32, 24, (58, 64, 80))
    pic.frame(0, 0, 32, 24, ACCENT, ACCENT)
    pic.frame(1, 1, 31, 23, shade(ACCENT, -40), shade(ACCENT, -40))
    pic.fill(2, 2, 30, 22, (64, 72, 92))
    return pic


def drag_object():
    pic = Picture(32, 24, MAGENTA)
    pic.fill(2, 2, 30, 22, FACE_TOP)
    pic.frame(2, 2, 30, 22, ACCENT, ACCENT)
    pic.fill(6, 7, 26, 17, (30, 34, 44))
    pic.frame(6, 7, 26, 17, FRAME_DARK, FRAME_LIGHT)
    return pic


def caption_button(kind, pressed):
    """Plates of 16 x 16 on the caption band with a symbol; the pressed plate
    is lower and lit."""
    pic = Picture(CAPTION, CAPTION, CAPTION_BAND)
    if kind == "fill":
        pic.gradient(0, 0, CAPTION, CAPTION, shade(CAPTION_BAND, 14), CAPTION_BAND)
        return pic
    plate = FACE_BOTTOM if pressed else FACE_TOP
    pic.gradient(1, 1, 15, 15, plate, shade(plate, -18))
    pic.frame(1, 1, 15, 15, FRAME_DARK if pressed else FRAME_LIGHT, FRAME_LIGHT if pressed else FRAME_DARK)
    mark = ACCENT if pressed else TEXT
    o = 1 if pressed else 0
    if kind == "close":
        for i in range(7):
            pic.put(4 + i + o, 4 + i + o, mark)
            pic.put(5 + i + o, 4 + i + o, mark)
            pic.put(10 - i + o, 4 + i + o, mark)
            pic.put(11 - i + o, 4 + i + o, mark)
    elif kind == "maximize":
        pic.frame(4 + o, 4 + o, 12 + o, 12 + o, mark, mark)
        pic.fill(4 + o, 5 + o, 12 + o, 6 + o, mark)
    elif kind == "minimize":
        pic.fill(4 + o, 10 + o, 12 + o, 12 + o, mark)
    elif kind == "restore":
        pic.frame(6 + o, 3 + o, 13 + o, 10 + o, mark, mark)
        pic.fill(3 + o, 6 + o, 10 + o, 13 + o, plate)
        pic.frame(3 + o, 6 + o, 10 + o, 13 + o, mark, mark)
    return pic


def transition(size):
    pic = Picture(size, size, MAGENTA)
    half = size // 2
    pic.fill(1, 1, size - 1, size - 1, FACE_BOTTOM)
    for y in range(1, size - 1):
        for x in range(1, size - 1):
            if x + y < size:
                pic.put(x, y, ACCENT)
    pic.frame(1, 1, size - 1, size - 1, FRAME_LIGHT, FRAME_DARK)
    pic.put(half, half, TEXT)
    return pic


TOOLBAR_H = 40
# The width the top tool dialog's skin is drawn for; the controls at the
# right keep their distance from the right edge when the bar is wider.
TOOLBAR_W = 1280
# (name, id, text, left, top, width, height); a negative left counts from the
# bar's right edge.  The menu buttons after the title, the work-screen
# buttons before the caption buttons, and the news button before them.
TOOLBAR_BUTTONS = [
    ("IDC_PBMENU_DATEI", 5819, "File", 150, 9, 56, 22), ("IDC_PBMENU_BEARB", 5820, "Edit", 210, 9, 56, 22),
    ("IDC_PBMENU_EFFEKTE", 5821, "Effects", 270, 9, 64, 22),
    ("IDC_PBMENU_SERVICES", 5826, "Services", 338, 9, 70, 22), ("IDC_PBMENU_HILFE", 5823, "Help", 412, 9, 56, 22),
    ("IDC_PBMENU_WIZARD", 5825, "Wizard", 472, 9, 64, 22),
    ("ID_MAIN_LED", 7055, "News", -392, 9, 84, 22),
    ("IDC_VESTRA_TAB1", 1074, "Record", -298, 9, 70, 22), ("IDC_VESTRA_TAB2", 1075, "Edit", -224, 9, 70, 22),
    ("IDC_VESTRA_TAB3", 1076, "Burn", -150, 9, 70, 22),
]
# The work display between the menu buttons and the news button.
TOOLBAR_DISPLAY = (544, 9, -398, 31)
TOOLBAR_FILES = {"TopToolbar.ini": "edit", "TopToolbarImport.ini": "record", "TopToolbarBurn.ini": "burn"}


def toolbar_ini(screen):
    lines = ["; The top tool dialog for the %s screen.  Written by tools/skins/make_frame_skin.py." % screen,
             "", "[dialog]", "name = CToolDialogTop", "template = JXGUITopToolbar",
             "position = 0, 0, %d, %d" % (TOOLBAR_W, TOOLBAR_H),
             "controlTemplateFile = jxgui4_0_controls.ini",
             "dialogControlTemplateFile = TopToolbarControls.ini", "dialogIniFlags = JXBDD_FLAG_NONE", ""]
    rules = []
    for name, ident, label, left, top, width, height in TOOLBAR_BUTTONS:
        x = TOOLBAR_W + left if left < 0 else left
        lines += ["[%s]" % name, "type = CJX_UniButton", "create = create", "template = JXGUIButton",
                  "position = %d, %d, %d, %d" % (x, top, x + width, top + height),
                  "style = WS_CHILD | WS_VISIBLE", "text = %s" % label, ""]
        if left < 0:
            rules.append("%s = %s, 0, 0, 0, JXGUI_RIGHT, 0, 0, 0, 0, %d, 0" % (name.lower(), name, -left - width))
    left, top, right, bottom = TOOLBAR_DISPLAY
    lines += ["[IDC_WORK_DISPLAY]", "type = CJX_Static", "create = create", "template = JXGUIRequesterText",
              "position = %d, %d, %d, %d" % (left, top, TOOLBAR_W + right, bottom), "style = WS_CHILD", ""]
    rules.append("display = IDC_WORK_DISPLAY, 0, 0, 0, JXGUI_RIGHT, 0, JXGUI_SIZEX, 0, 0, %d, 0" % -right)
    lines += ["[ALIGNMENT1]"] + rules + [""]
    return "\n".join(lines)


def toolbar_controls_ini():
    return "\n".join([
        "; The top tool dialog's own template: the caption band's ground stretched over",
        "; the bar, the program's name in the caption font.  Written by tools/skins/make_frame_skin.py.",
        "", "[general]", "dib0 = TopToolbarGround.bmp", "",
        "[JXGUITopToolbar]", "controlClass = CJX_BeautyDialog", "backgroundDialogDib = dib0",
        "options = JXBDLG_OPT_INIT | JXBDLG_OPT_PREINITGENERIC | JXBDLG_OPT_BACKGROUNDDIB | JXBDLG_OPT_CAPTIONFONT"
        " | JXBDLG_OPT_CAPTIONBARHEIGHT",
        "backgroundplacement = 0, 0, 8, %d" % TOOLBAR_H,
        "flags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_GENERICDRAWING | JXBDLG_FLG_SOLIDERASEBKGND"
        " | JXBDLG_FLG_NO_DLGFRAME | JXBDLG_FLG_DONOTSWALLOWKEYS",
        "backgroundColor = 40, 44, 54", "background.source = 0, 0, 8, %d" % TOOLBAR_H,
        "background.borders = 0, 0, 0, 0", "background.center = JXDIB_IMG_STRETCH",
        "captionbar = %d" % TOOLBAR_H, "caption.flags = JXBDLG_CFM_USEDIALOGTEXT",
        "caption.path = ../fonts/jxgui4_0_caption", "caption.fontcolor = %d, %d, %d" % TEXT,
        "caption.inactivecolor = %d, %d, %d" % TEXT, "caption.background = 40, 44, 54",
        "caption.height = %d" % CAPTION_HEIGHT, "caption.position = 12, 13", ""])


def toolbar_ground():
    """A band 8 pixels wide, stretched along the bar: the caption band's
    gradient with a light line under it."""
    pic = Picture(8, TOOLBAR_H, CAPTION_BAND)
    pic.gradient(0, 0, 8, TOOLBAR_H - 2, shade(CAPTION_BAND, 22), CAPTION_BAND)
    pic.fill(0, TOOLBAR_H - 2, 8, TOOLBAR_H - 1, FRAME_DARK)
    pic.fill(0, TOOLBAR_H - 1, 8, TOOLBAR_H, FRAME_LIGHT)
    return pic


DIALOGS = {
    1468: "# The main tool bar (its size is the skin's).\ndialog 0 0 400 26 WS_CHILD\n",
    5818: "# The top tool dialog inside the main tool bar: an empty child dialog that\n"
          "# its skin fills.\ndialog 0 0 316 41 WS_CHILD\nfont 8 \"MS Sans Serif\"\n",
    1470: "# The bottom tool bar with the information bar and the status line.\ndialog 0 0 400 18 WS_CHILD\n",
    3750: "# The help wizard: a pop-up of the main frame, owned by it (the program fits\n"
          "# its height to the open outline and places it below the Wizard button).\n"
          "dialog 0 0 222 94 WS_POPUP\n",
}

# The help wizard's outline: categories (number 0 or less than 10: they only
# open and close) and under each its topics (number, title, tip).  A topic
# carries out the frame's command of its number.
HELPWIZARD = [
    ("Record", [
        (105, "Record video from a camera or TV card", "Records what the camera or TV card shows into a video file."),
        (106, "Capture from a DV camcorder", "Copies the tape of a DV camcorder into a video file, scene by scene."),
        (107, "Record sound and picture", "Records from the sound and video inputs at once."),
    ]),
    ("Edit", [
        (501, "Trim a scene", "Cuts the beginning and the end of the selected scene away."),
        (503, "Add a video effect", "Opens the video effects of the selected scene."),
        (504, "Change an effect over time", "Draws an effect's strength as a curve along the scene."),
    ]),
    ("Music", [
        (601, "Make a soundtrack", "The song wizard makes music as long as the movie."),
        (602, "Mix the sound", "Opens the mixer with a fader for every track."),
    ]),
]


def helpwizard_ini():
    lines = ["; The help wizard's outline.  Written by tools/skins/make_frame_skin.py.",
             "; [Layout] gives the look; every ID= line starts an item (ID 0: a category",
             "; that only opens and closes), Level 1 items are the topics of the category",
             "; above them.",
             "[Layout]", "Margins=0 4 0 4"]
    # The skin's colours: the body as the ground, light text, the accent
    # under the pointer and on the chosen item, the frame's edges as rules.
    rgb = lambda c: "%d %d %d" % c
    lines += ["Background=" + rgb(DIALOG_BACK), "Foreground=" + rgb(FRAME_LIGHT), "Shades=" + rgb(FRAME_DARK)]
    for kind in "CT":
        lines += ["%sDefault=%s" % (kind, rgb(DIALOG_BACK)), "%sHighlite=%s" % (kind, rgb(DIALOG_BACK)),
                  "%sSelected=%s" % (kind, rgb(DIALOG_BACK)), "%sDTextcolor=%s" % (kind, rgb(TEXT)),
                  "%sHTextcolor=%s" % (kind, rgb(ACCENT)), "%sSTextcolor=%s" % (kind, rgb(ACCENT))]
        # As large as the menus' texts; categories bold, a pointed or chosen
        # topic underlined like a link.
        weight, link = ("700", "0") if kind == "C" else ("400", "1")
        lines += ["%sDFontstyle=11 %s 0 0" % (kind, weight), "%sHFontstyle=11 %s 0 %s" % (kind, weight, link),
                  "%sSFontstyle=11 %s 0 %s" % (kind, weight, link)]
    lines += ["Line=2", "CIndexing=1", "CHeight=28", "CIndent=10", "TIndexing=0", "THeight=20", "TIndent=24", ""]
    lines.append("[Items]")
    for title, topics in HELPWIZARD:
        lines += ["ID=0", "Level=0", "Title=%s" % title]
        for number, label, tip in topics:
            lines += ["ID=%d" % number, "Level=1", "Title=%s" % label, "Text=%s" % tip]
    lines.append("")
    return "\n".join(lines)


SLIDE_W, SLIDE_H = 96, 98
ARRANGEMENT_OBJECT = {
    # Top to bottom, each part in a band of its own: the picture in a 16:9 box
    # (84 x 47), the name, the four buttons, the duration on its light plate.
    # The name's band is 15 rows, room for a line with its descenders, and a
    # gap of two rows parts it from the buttons; the plate is a text line
    # high (12 rows), so that the figures stand on it with rows above and
    # below them.
    "SLIDE_FRAME": (6, 4, 90, 51), "TEXT": (6, 51, 90, 66), "AUDIO_BTN": (6, 68, 18, 80),
    "ROTATE_BTN": (22, 68, 34, 80), "TITLE_BTN": (38, 68, 50, 80), "FX_BTN": (54, 68, 66, 80),
    "TIME": (6, 83, 90, 95),
    "SLIDE_SPACING": (24, 0, 0, 0), "DRAGDROP_OFFSET": (8, 8, 0, 0), "DRAGDROP_SLIDE_FRAME": (4, 4, 44, 34),
    "TRANSITION_OFFSET": (0, 36, 0, 0), "TRANSITION_TEXT": (0, 0, 24, 12),
}
# The objects' own colours, which the movie gives each new object in turn: its
# content (waveform) in a light tone on the slate ground of the object.
OBJECT_TONES = [(150, 205, 255), (140, 230, 170), (255, 210, 120), (250, 160, 170),
                (200, 170, 255), (120, 225, 230), (230, 230, 140), (255, 180, 120)]
OBJECT_GROUND = (58, 66, 84)
for n in range(1, 33):
    ARRANGEMENT_OBJECT["OBJECT_FOREGROUND_COLOR_%d" % n] = OBJECT_TONES[(n - 1) % len(OBJECT_TONES)] + (0,)
    ARRANGEMENT_OBJECT["OBJECT_BACKGROUND_COLOR_%d" % n] = OBJECT_GROUND + (0,)


# The symbols of the cell's buttons, 8 x 8 in their 12 x 12 faces: the
# sound's loudspeaker, the photo's turn by a quarter, the title's T and the
# effects' spark.
SLIDE_BUTTON_SYMBOLS = {
    "AUDIO_BTN": ["........",
                  "....#...",
                  "...##..#",
                  "####.#.#",
                  "####.#.#",
                  "...##..#",
                  "....#...",
                  "........"],
    "ROTATE_BTN": ["..####..",
                   ".#....#.",
                   "#......#",
                   "#......#",
                   "#....###",
                   ".#....#.",
                   "..##....",
                   "........"],
    "TITLE_BTN": ["########",
                  "########",
                  "...##...",
                  "...##...",
                  "...##...",
                  "...##...",
                  "...##...",
                  "...##..."],
    "FX_BTN": ["...#....",
               "...#....",
               ".#.#.#..",
               "..###...",
               "#######.",
               "..###...",
               ".#.#.#..",
               "...#...."],
}


def slide(state):
    """A slide of the storyboard: a plate with the picture's frame and four
    small buttons under it."""
    pic = Picture(SLIDE_W, SLIDE_H, (30, 33, 41))
    edge = ACCENT if state == "selected" else FRAME_LIGHT if state == "mouse" else FRAME_DARK
    pic.gradient(1, 1, SLIDE_W - 1, SLIDE_H - 1, FACE_TOP, FACE_BOTTOM)
    pic.frame(0, 0, SLIDE_W, SLIDE_H, edge, edge)
    left, top, right, bottom = ARRANGEMENT_OBJECT["SLIDE_FRAME"]
    pic.fill(left, top, right, bottom, (14, 16, 20))
    pic.frame(left, top, right, bottom, FRAME_DARK, FRAME_LIGHT)
    for key in ("AUDIO_BTN", "ROTATE_BTN", "TITLE_BTN", "FX_BTN"):
        # Under the mouse (the hover picture) a button is lit.
        button(pic, ARRANGEMENT_OBJECT[key], "H" if state == "mouse" else "U")
        left, top = ARRANGEMENT_OBJECT[key][:2]
        for y, row in enumerate(SLIDE_BUTTON_SYMBOLS[key]):
            for x, c in enumerate(row):
                if c == "#":
                    pic.put(left + 2 + x, top + 2 + y, TEXT)
    # The duration is written in dark grey: it lies on a light plate.
    left, top, right, bottom = ARRANGEMENT_OBJECT["TIME"]
    pic.fill(left, top, right, bottom, (196, 201, 210))
    return pic


def drag_slide():
    pic = Picture(48, 38, MAGENTA)
    pic.fill(2, 2, 46, 36, FACE_TOP)
    pic.frame(2, 2, 46, 36, ACCENT, ACCENT)
    pic.fill(4, 4, 44, 34, (14, 16, 20))
    return pic


def placeholder_icon():
    pic = Picture(32, 32, MAGENTA)
    pic.fill(3, 6, 29, 26, FACE_BOTTOM)
    pic.frame(3, 6, 29, 26, FRAME_LIGHT, FRAME_DARK)
    for i in range(8):
        pic.fill(8 + i, 20 - i, 9 + i, 21, ACCENT)
    return pic


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    for state in STATES:
        write_file(out, "Bitmaps/MainFrameBkg%s.bmp" % state, frame_atlas(state).bmp_bytes())
    write_file(out, "Bitmaps/StoryboardBkg.bmp", storyboard().bmp_bytes())
    write_file(out, "Bitmaps/VideoRecorder.bmp", video_recorder().bmp_bytes())
    for selected in (True, False):
        for down in (False, True):
            name = "FL_%sSELECTED_VFX_%s.bmp" % ("" if selected else "UN", "DOWN" if down else "UP")
            write_file(out, "Bitmaps/" + name, effect_button(selected, down).bmp_bytes())
    write_file(out, "Bitmaps/DragObject.bmp", drag_object().bmp_bytes())
    write_file(out, "Bitmaps/BigCursor.bmp", big_cursor().bmp_bytes())
    for kind in ("close", "maximize", "minimize", "restore"):
        for pressed in (False, True):
            name = "Caption%s%s.bmp" % (kind.capitalize(), "Down" if pressed else "")
            write_file(out, "Bitmaps/" + name, caption_button(kind, pressed).bmp_bytes())
    write_file(out, "Bitmaps/CaptionFill.bmp", caption_button("fill", False).bmp_bytes())
    write_file(out, "Bitmaps/Default/ar_transition_default.bmp", transition(24).bmp_bytes())
    write_file(out, "Bitmaps/Default/ar_transition_small.bmp", transition(12).bmp_bytes())
    for name, screen in TOOLBAR_FILES.items():
        write_file(out, "Bitmaps/jxgui.4.0/mainscreen/" + name, toolbar_ini(screen))
    write_file(out, "Bitmaps/jxgui.4.0/mainscreen/TopToolbarControls.ini", toolbar_controls_ini())
    write_file(out, "Bitmaps/jxgui.4.0/mainscreen/TopToolbarGround.bmp", toolbar_ground().bmp_bytes())
    # "sb_slide" begins other names: its picture is the one JPEG of them, which
    # the look-up takes first.
    from jpeg_writer import encode
    for name, state in (("sb_slide", "normal"), ("sb_slide_selected", "selected")):
        pic = slide(state)
        write_file(out, "Bitmaps/Default/%s.jpg" % name,
                   encode(pic.width, pic.height, lambda x, y, p=pic: p.rows[y][x]))
    write_file(out, "Bitmaps/Default/sb_slide_mouse.bmp", slide("mouse").bmp_bytes())
    write_file(out, "Bitmaps/Default/sb_slide_dragdrop.bmp", drag_slide().bmp_bytes())
    write_file(out, "Bitmaps/Default/sb_transition_default.bmp", transition(24).bmp_bytes())
    write_file(out, "Bitmaps/Default/PlaceHolderIcon.bmp", placeholder_icon().bmp_bytes())
    write_file(out, "Bitmaps/Default/helpwizard.ini", helpwizard_ini())
    for ident, text_ in DIALOGS.items():
        write_file(out, "dialogs/%d.dlg" % ident, text_)


if __name__ == "__main__":
    main()
