#!/usr/bin/env python3
"""Writes the easy effects editor's skin, data/Bitmaps/easyfx/easyfx.ini (section
"easyfx") with its five state pictures, and the editor's dialog template
data/dialogs/4442.dlg, both from the one control table below.

The window is the top 760 x 560 of each picture.  The controls of a page do
not draw from the window part: each page group ("tab.move" ...) has a region
of its own below the window, and the group's value "x,y" is the offset from
where a control stands in the window to where its skin rectangle lies in the
pictures.  Below the page regions lie the parts controls cut out (range areas
and handles, the knob's pointer, the slider thumbs, the brushes).

Run from anywhere:  python3 tools/skins/make_easyfx_editor_skin.py [output folder]
Standard library only; the same bytes on every run.
"""

import os
import sys

from jpeg_writer import encode
from make_easyfx_skin import bevel, box, disc, face, ring, sunken, text
from make_skins import (ACCENT, CAPTION_BAND, DIALOG_BACK, DISABLED_FACE, DISABLED_TEXT, FACE_BOTTOM, FRAME_DARK,
                        FRAME_LIGHT, TEXT, Picture, write_file)

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
FIELD = (22, 25, 32)
GROOVE = (30, 33, 41)
SPAN = (150, 96, 34)
HOVER_FRAME = (150, 160, 178)

WIDTH = 760
WINDOW_H = 560
PAGE_TOP = 88          # where the page area starts in the window
REGION_H = 360         # height of a page's region in the pictures
GROUPS = ["tab.move", "tab.rot", "tab.fade", "tab.opt", "tab.dec"]
HIDE_TOP = 440         # the window rows the "tab.hide" region mirrors
REGION0 = WINDOW_H
HIDE_REGION = REGION0 + REGION_H * len(GROUPS)
ART_TOP = HIDE_REGION + (WINDOW_H - HIDE_TOP)
HEIGHT = ART_TOP + 80

STATES = ("back", "focus", "on", "on_focus", "disabled")
FILES = {s: "easyfx_%s.jpg" % s for s in STATES}

# The pictures of the thumbnail buttons, relative to the program folder: the
# built-in transitions' strips ("thumb_<kind>.efb", one frame after the
# other), the picture of a transition without a strip, and the online
# catalogue's entry.  A frame is the size of a thumbnail button's picture.
THUMB_FOLDER = "Bitmaps/easyfx/fadethumbs"
STANDARD_THUMB = THUMB_FOLDER + "/standard.jpg"
CATALOGUE_ICON = "Bitmaps/easyfx/catalogue.jpg"
FRAME_W, FRAME_H = 100, 60
STRIP_FRAMES = 20
# The one-click buttons' templates in button order.
ONE_CLICK = ["none.cfx", "auto-exposure.cfx", "auto-colour.cfx", "sharper.cfx", "softer.cfx", "lighten-edges.cfx",
             "black-and-white.cfx", "nostalgic.cfx", "feature-film.cfx"]
# The transitions the program brings (made into Plugins/ at build time), by
# section: 2 "3D" by file pattern, 4 "Wipes" key by key.
THREE_D_PATTERNS = "Plugins/3D/*.t3d,Plugins/3D/*.m3d"
WIPES = ["Plugins/Wipes/wipe-left.avi", "Plugins/Wipes/wipe-down.avi", "Plugins/Wipes/wipe-up.jxv",
         "Plugins/Wipes/circle.avi", "Plugins/Wipes/bars.jxv", "Plugins/Wipes/soft-diagonal.avi"]


def offset(group):
    if group in GROUPS:
        return (0, REGION0 + REGION_H * GROUPS.index(group) - PAGE_TOP)
    if group == "tab.hide":
        return (0, HIDE_REGION - HIDE_TOP)
    return (0, 0)


# Kinds: btn (push face), radio (check face), txt (text over the skin),
# line (separator), edit, combo, slider, knob, range, mon (picture monitor),
# thumb (thumbnail button).
CONTROLS = []


def add(name, cid, kind, caption, group, rect, cls=None):
    CONTROLS.append((name, cid, kind, caption, group, rect, cls))


def build_table():
    add("cancel", 2, "btn", "Close", "", (646, 522, 746, 546))
    add("obj_left", 4448, "pbtn", "< Object", "", (14, 456, 100, 478))
    add("obj_name", 4579, "txt", "Object name", "", (108, 456, 500, 478))
    add("obj_right", 4449, "pbtn", "Object >", "", (508, 456, 594, 478))
    for i, (name, cid, cap) in enumerate([("fkt_zoom", 4444, "Movement"), ("fkt_rotation", 4445, "Rotation"),
                                          ("fkt_transition", 4446, "Fades"), ("fkt_cleaning", 4447, "Optimize"),
                                          ("fkt_decorate", 5681, "Decorate")]):
        add(name, cid, "radio", cap, "", (14 + 104 * i, 32, 114 + 104 * i, 54))
    add("fabelwork_headline", 5714, "txt", "Fabelwork", "", (560, 34, 746, 52))
    add("headline", 4458, "txt", "Zoom and camera movement/Picture clip#Rotation /Straighten horizon#"
        "Transition effects#Film optimization / 1-click optimization#"
        "Overlap with pictures and video clips/Size and position", "", (14, 62, 746, 80))
    add("extended", 4441, "btn", "Advanced...", "tab.hide", (640, 456, 746, 478))
    # Movement
    g = "tab.move"
    add("zoom_headline", 4450, "txt", "Zoom/Camera movement", g, (14, 92, 360, 110))
    for i, (name, cid, cap) in enumerate([("zoom_static", 4451, "Display section only"), ("zoom_out", 4452, "Zoom out"),
                                          ("zoom_in", 4453, "Zoom in"), ("zoom_move", 4454, "Camera travel")]):
        add(name, cid, "radio", cap, g, (14, 116 + 24 * i, 200, 136 + 24 * i))
    add("zoom_direction", 4455, "txt", "Direction of movement:", g, (14, 214, 200, 232))
    for i, (name, cid, cap) in enumerate([("zoom_moveleft", 4428, "<<<<"), ("zoom_moveright", 4429, ">>>>"),
                                          ("zoom_moveup", 4430, "^^^^"), ("zoom_movedown", 4431, "vvvv")]):
        add(name, cid, "pbtn", cap, g, (14 + 50 * i, 236, 60 + 50 * i, 258))
    add("zoom_duration", 4456, "txt", "Length of movement:", g, (14, 268, 200, 286))
    add("zoom_durationpreset", 4433, "combo", "", g, (14, 290, 250, 312))
    add("zoom_timectrl", 4432, "range", "", g, (14, 320, 360, 350))
    add("zoom_timeleft", 4580, "txt", "0.0 s", g, (14, 354, 110, 372))
    add("zoom_timeright", 4581, "txtr", "0.0 s", g, (264, 354, 360, 372))
    add("zoom_line", 4486, "line", "", g, (370, 92, 372, 430))
    add("zoom_monitorhead", 4457, "txt", "Picture clipping", g, (384, 92, 746, 110))
    add("zoom_videomon", 4434, "mon", "", g, (384, 116, 746, 390))
    add("zoom_reset", 4435, "btn", "Reset", g, (646, 398, 746, 420))
    # Rotation
    g = "tab.rot"
    add("rot_headline", 4488, "txt", "Twist image in/out", g, (14, 92, 360, 110))
    add("rot_tasknothing", 4490, "radio", "No rotation", g, (14, 116, 200, 136))
    add("rot_taskmove", 4493, "radio", "According to template", g, (14, 140, 200, 160))
    add("rot_durationpreset", 4443, "combo", "", g, (14, 168, 250, 190))
    add("rot_startangletext", 4494, "txt", "Start angle:", g, (14, 198, 170, 216))
    add("rot_endangletext", 4495, "txt", "End angle:", g, (190, 198, 350, 216))
    add("rot_startangle", 4496, "knob", "", g, (14, 220, 78, 284))
    add("rot_leftangletext", 4576, "txt", "0 °", g, (86, 243, 170, 261))
    add("rot_endangle", 4497, "knob", "", g, (190, 220, 254, 284))
    add("rot_rightangletext", 4577, "txt", "0 °", g, (262, 243, 350, 261))
    add("rot_durationtext", 4498, "txt", "Rotation duration:", g, (14, 292, 200, 310))
    add("rot_duration", 4499, "range", "", g, (14, 314, 360, 344))
    add("rot_timeleft", 4582, "txt", "0.0 s", g, (14, 348, 110, 366))
    add("rot_timeright", 4583, "txtr", "0.0 s", g, (264, 348, 360, 366))
    add("rot_line", 4578, "line", "", g, (370, 92, 372, 430))
    add("rot_horizontext", 4500, "txt", "Straighten horizon", g, (384, 92, 746, 110))
    add("rot_videomonitor", 4501, "mon", "", g, (384, 116, 746, 360))
    add("rot_90text", 4502, "txt", "Rotate image:", g, (384, 370, 480, 388))
    add("rot_90left", 4503, "pbtn", "left", g, (484, 366, 544, 390))
    add("rot_90right", 4504, "pbtn", "right", g, (548, 366, 608, 390))
    add("rot_horizonreset", 4505, "btn", "Reset", g, (646, 398, 746, 420))
    # Transitions
    g = "tab.fade"
    for i, cap in enumerate(["Default", "3D", "Symmetry", "Wipes", "Slides", "Objects", "Iris", "PiP"]):
        add("fade_sect%d" % (i + 1), 4550 + i, "radio", cap, g, (14 + 92 * i, 92, 100 + 92 * i, 112))
    for i in range(12):
        x, y = 14 + 122 * (i % 6), 126 + 90 * (i // 6)
        add("fade_but%d" % (i + 1), 4558 + i, "thumb", "Trans", g, (x, y, x + 112, y + 84))
    add("fade_line1", 4547, "line", "", g, (14, 118, 746, 120))
    add("fade_line2", 4548, "line", "", g, (14, 304, 746, 306))
    add("fade_line3", 4549, "line", "", g, (14, 342, 746, 344))
    add("fade_back", 4572, "btn", "<", g, (14, 312, 60, 334))
    add("fade_next", 4573, "btn", ">", g, (66, 312, 112, 334))
    add("fade_lentext", 4570, "txt", "Transition length:", g, (140, 314, 280, 332))
    add("fade_lenedit", 4442, "edit", "", g, (284, 312, 380, 334))
    add("fade_lenbut", 4471, "pbtn", "LenS", g, (384, 312, 430, 334))
    add("fade_reset", 4571, "btn", "Reset", g, (646, 312, 746, 334))
    # Optimisation
    g = "tab.opt"
    add("opt_headline_man", 5716, "txt", "Manual optimization", g, (14, 92, 360, 110))
    for i, cap in enumerate(["Gamma", "Contrast", "Sharpness", "Saturation"]):
        y = 118 + 34 * i
        add("opt_eff%d_checkbox" % (i + 1), 4461 + 2 * i, "radio", cap, g, (14, y, 110, y + 22))
        add("opt_eff%d_slider" % (i + 1), 4424 + i, "slider", "", g, (116, y, 296, y + 24))
        add("opt_eff%d_edit" % (i + 1), 4462 + 2 * i, "edit", "", g, (302, y, 360, y + 22))
    add("opt_auto", 4491, "btn", "Auto", g, (14, 262, 100, 284))
    add("opt_applyforall", 4469, "btn", "Apply to all", g, (106, 262, 230, 284))
    add("opt_reset", 4470, "btn", "Reset", g, (236, 262, 360, 284))
    add("opt_sepline1", 4472, "line", "", g, (14, 294, 360, 296))
    add("opt_line", 4473, "line", "", g, (370, 92, 372, 430))
    add("opt_headline", 4474, "txt", "1-click optimization", g, (384, 92, 746, 110))
    for i, cap in enumerate(["None", "Auto exposure", "Auto color", "Sharper", "Softer", "Lighten edges",
                             "Black and white", "Nostalgic", "Feature film"]):
        x, y = 384 + 122 * (i % 3), 118 + 38 * (i // 3)
        add("opt_oneclick%d" % (i + 1), 4475 + i, "btn", cap, g, (x, y, x + 116, y + 30))
    add("opt_sepline2", 4485, "line", "", g, (384, 236, 746, 238))
    add("opt_line_small", 4484, "line", "", g, (384, 244, 746, 246))
    # Decoration
    g = "tab.dec"
    for i, cid in enumerate([4584, 4585, 4586, 4587, 4596, 4597, 4598, 4599]):
        add("fun_content_tab%d" % (i + 1), cid, "radio", "", g, (14 + 92 * i, 92, 100 + 92 * i, 112))
    for i in range(12):
        x, y = 14 + 122 * (i % 6), 126 + 90 * (i // 6)
        add("fun_content_but%d" % (i + 1), 4600 + i, "thumb", "More..." if i == 11 else "Decorate", g,
            (x, y, x + 112, y + 84))
    add("fun_content_line1", 4591, "line", "", g, (14, 118, 746, 120))
    add("fun_content_line2", 4592, "line", "", g, (14, 304, 746, 306))
    add("fun_content_line3", 4593, "line", "", g, (14, 342, 746, 344))
    add("fun_content_back", 4589, "btn", "<", g, (14, 312, 60, 334))
    add("fun_content_next", 4590, "btn", ">", g, (66, 312, 112, 334))
    add("fun_content_duration", 4507, "range", "", g, (140, 308, 520, 338))
    add("fun_content_pos", 4612, "btn", "Size/Position", g, (530, 312, 640, 334))
    add("fun_content_reset", 4588, "btn", "Reset", g, (646, 312, 746, 334))
    # The object bar.
    add("obj_lentext", 4459, "txt", "Length:", "", (14, 490, 70, 510))
    add("obj_length", 4436, "edit", "", "", (74, 488, 170, 510))
    add("obj_length_button", 4437, "pbtn", "LenS", "tab.hide", (174, 488, 214, 510))
    add("obj_titeltext", 4460, "txt", "Title:", "", (230, 490, 280, 510))
    add("obj_title", 4438, "edit", "", "", (284, 488, 520, 510))
    add("obj_title_openeditor", 4439, "btn", "Title Editor", "", (528, 488, 630, 510))
    add("obj_title_erase", 4440, "btn", "Delete title", "", (636, 488, 746, 510))


# Artwork parts below the page regions.  A range control cuts its areas from
# the strips' left as wide as it is, so the strips are as wide as the widest
# range (the decoration page's) and the other parts lie to their right.
AREA1 = (14, ART_TOP + 4, 400, ART_TOP + 34)
AREA2 = (14, ART_TOP + 40, 400, ART_TOP + 70)
HANDLE = (410, ART_TOP + 4, 422, ART_TOP + 34)
HANDLE_ALPHA = (430, ART_TOP + 4, 442, ART_TOP + 34)
POINTER = (450, ART_TOP + 4, 514, ART_TOP + 68)
POINTER_ALPHA = (520, ART_TOP + 4, 584, ART_TOP + 68)
THUMB = (592, ART_TOP + 4, 604, ART_TOP + 28)
EDIT_BRUSH = (612, ART_TOP + 4, 628, ART_TOP + 20)
LIST_BRUSH = (636, ART_TOP + 4, 652, ART_TOP + 20)
MON_BRUSH = (660, ART_TOP + 4, 676, ART_TOP + 20)


def shifted(rect, group):
    dx, dy = offset(group)
    return (rect[0] + dx, rect[1] + dy, rect[2] + dx, rect[3] + dy)


def arrow(pic, rect, direction, colour):
    """A filled triangle pointing left, right, up or down in the middle of the rectangle."""
    cx, cy = (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2
    for i in range(6):
        if direction in "<>":
            x = cx - 3 + i if direction == ">" else cx + 2 - i
            pic.fill(x, cy - 5 + i, x + 1, cy + 6 - i, colour)
        else:
            y = cy - 3 + i if direction == "v" else cy + 2 - i
            pic.fill(cx - 5 + i, y, cx + 6 - i, y + 1, colour)


def caption(pic, rect, string, state):
    """A plain button's caption in the pictures: arrows for the directions, else the text."""
    colour = DISABLED_TEXT if state == "disabled" else ((32, 24, 16) if state in ("on", "on_focus") else TEXT)
    if string in ("<<<<", ">>>>", "^^^^", "vvvv"):
        arrow(pic, rect, string[0], colour)
        return
    label = {"LenS": "...", "left": "L", "right": "R"}.get(string, string)
    width = 6 * len(label) - 1
    text(pic, (rect[0] + rect[2] - width) // 2, (rect[1] + rect[3] - 7) // 2, label, colour)


def draw_control(pic, kind, rect, state, label=""):
    l, t, r, b = rect
    if kind == "pbtn":
        face(pic, rect, state)
        caption(pic, rect, label, state)
    elif kind in ("btn", "radio", "thumb"):
        face(pic, rect, state)
        if kind == "thumb":
            sunken(pic, (l + 6, t + 6, r - 6, b - 18), state, BLACK)
    elif kind == "line":
        box(pic, rect, FRAME_DARK)
    elif kind == "edit":
        sunken(pic, rect, state)
    elif kind == "combo":
        sunken(pic, rect, state)
        button = (r - 20, t + 2, r - 2, b - 2)
        face(pic, button, "back" if state in ("on", "on_focus") else state)
        cx, cy = (button[0] + button[2]) // 2, (button[1] + button[3]) // 2
        for i in range(4):
            pic.fill(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i, DISABLED_TEXT if state == "disabled" else TEXT)
    elif kind == "slider":
        mid = (t + b) // 2
        sunken(pic, (l + 6, mid - 3, r - 6, mid + 3), state, GROOVE)
        pic.fill((l + r) // 2, t + 1, (l + r) // 2 + 1, mid - 5, FRAME_LIGHT)
    elif kind == "knob":
        cx, cy = (l + r) / 2, (t + b) / 2
        lit = state in ("on", "on_focus")
        ring(pic, cx, cy, 31, 24, ACCENT if lit else (DISABLED_FACE if state == "disabled" else GROOVE))
        disc(pic, cx, cy, 21, DISABLED_FACE if state == "disabled" else FACE_BOTTOM)
        ring(pic, cx, cy, 21, 19.5, HOVER_FRAME if state in ("focus", "on_focus") else FRAME_LIGHT)
    elif kind == "range":
        sunken(pic, (l + 10, t + 8, r - 10, b - 8), state, GROOVE)
    elif kind == "mon":
        sunken(pic, rect, state, BLACK)


def picture(state):
    pic = Picture(WIDTH, HEIGHT, DIALOG_BACK)
    active = state in ("on", "on_focus")
    box(pic, (0, 0, WIDTH, 22), CAPTION_BAND)
    pic.fill(0, 21, WIDTH, 22, ACCENT if active else FRAME_DARK)
    text(pic, 10, 8, "EASY EFFECTS", DISABLED_TEXT if state == "disabled" else TEXT)
    bevel(pic, (0, 0, WIDTH, WINDOW_H), FRAME_LIGHT, FRAME_DARK)
    # The page area and the object bar.
    bevel(pic, (8, PAGE_TOP, WIDTH - 8, 436), FRAME_DARK, (58, 63, 76))
    pic.fill(8, 446, WIDTH - 8, 447, FRAME_DARK)
    for name, cid, kind, caption_text, group, rect, cls in CONTROLS:
        draw_control(pic, kind, shifted(rect, group), state, caption_text)
    # The parts the controls cut out.
    box(pic, AREA1, DIALOG_BACK)
    pic.gradient(AREA1[0] + 10, AREA1[1] + 8, AREA1[2] - 10, AREA1[3] - 8, (184, 120, 44), SPAN)
    box(pic, AREA2, DIALOG_BACK)
    sunken(pic, (AREA2[0] + 10, AREA2[1] + 8, AREA2[2] - 10, AREA2[3] - 8), "back", GROOVE)
    face(pic, HANDLE, "back")
    pic.fill(HANDLE[0] + 5, HANDLE[1] + 6, HANDLE[0] + 7, HANDLE[3] - 6, ACCENT)
    box(pic, HANDLE_ALPHA, WHITE)
    for rect, colour in ((POINTER, TEXT), (POINTER_ALPHA, WHITE)):
        box(pic, rect, BLACK)
        cx = (rect[0] + rect[2]) // 2
        pic.fill(cx - 2, rect[1] + 6, cx + 2, rect[1] + 28, colour)
    if state == "disabled":
        face(pic, THUMB, "on", lit=True)
    else:
        face(pic, THUMB, "back")
        pic.fill(THUMB[0] + 5, THUMB[1] + 4, THUMB[0] + 7, THUMB[3] - 4, ACCENT)
    box(pic, EDIT_BRUSH, FIELD)
    box(pic, LIST_BRUSH, FIELD)
    box(pic, MON_BRUSH, BLACK)
    return pic


def scene(first):
    """One frame of the first or the second clip: a day meadow or a dusk sea."""
    pic = Picture(FRAME_W, FRAME_H, BLACK)
    if first:
        pic.gradient(0, 0, FRAME_W, 38, (70, 130, 210), (170, 205, 240))
        pic.gradient(0, 38, FRAME_W, FRAME_H, (90, 160, 60), (40, 100, 30))
        disc(pic, 24, 16, 7, (250, 220, 90))
        text(pic, 80, 46, "A", WHITE)
    else:
        pic.gradient(0, 0, FRAME_W, 34, (60, 40, 110), (230, 120, 60))
        pic.gradient(0, 34, FRAME_W, FRAME_H, (40, 50, 90), (15, 20, 45))
        disc(pic, 70, 34, 9, (250, 170, 70))
        pic.fill(0, 34, FRAME_W, 35, (250, 190, 110))
        text(pic, 80, 46, "B", WHITE)
    return pic


def mixed(a, b, wa, wb):
    """Each pixel as wa parts of a and wb parts of b."""
    out = Picture(FRAME_W, FRAME_H, BLACK)
    for y in range(FRAME_H):
        ra, rb, ro = a.rows[y], b.rows[y], out.rows[y]
        for x in range(FRAME_W):
            ro[x] = tuple(min(255, int(round(p * wa + q * wb))) for p, q in zip(ra[x], rb[x]))
    return out


def transition_strip(kind):
    """The frames of a built-in transition from the first clip into the
    second, held a little at both ends: 0 a cut, 3 a cross-fade, 4 through
    black."""
    a, b = scene(True), scene(False)
    strip = Picture(FRAME_W * STRIP_FRAMES, FRAME_H, BLACK)
    hold = 4
    for i in range(STRIP_FRAMES):
        t = min(max((i - hold) / (STRIP_FRAMES - 2 * hold - 1), 0.0), 1.0)
        if kind == 0:
            frame = a if i < STRIP_FRAMES // 2 else b
        elif kind == 3:
            frame = mixed(a, b, 1 - t, t)
        else:
            frame = mixed(a, b, max(0.0, 1 - 2 * t), 0.0) if t < 0.5 else mixed(a, b, 0.0, 2 * t - 1)
        strip.blit(frame, i * FRAME_W, 0)
    return strip


def standard_thumb():
    """A transition without a strip of its own: the first clip giving way to
    the second along a diagonal."""
    a, b = scene(True), scene(False)
    pic = Picture(FRAME_W, FRAME_H, BLACK)
    for y in range(FRAME_H):
        for x in range(FRAME_W):
            pic.rows[y][x] = (a if x * FRAME_H + y * FRAME_W < FRAME_W * FRAME_H else b).rows[y][x]
    for y in range(FRAME_H):
        x = FRAME_W - 1 - y * FRAME_W // FRAME_H
        pic.fill(x - 1, y, x + 1, y + 1, WHITE)
    return pic


def catalogue_icon():
    """The online catalogue's entry: a globe with an arrow coming down."""
    pic = Picture(FRAME_W, FRAME_H, BLACK)
    pic.gradient(0, 0, FRAME_W, FRAME_H, (28, 34, 48), (12, 14, 22))
    disc(pic, 42, 28, 20, (40, 110, 190))
    for dx, dy, r in ((-8, -6, 7), (6, 8, 6), (10, -10, 4)):
        disc(pic, 42 + dx, 28 + dy, r, (70, 160, 90))
    ring(pic, 42, 28, 20.5, 19, (170, 205, 240))
    pic.fill(41, 6, 43, 50, (120, 170, 220))
    pic.fill(22, 27, 62, 29, (120, 170, 220))
    pic.fill(75, 10, 81, 34, ACCENT)
    for i in range(10):
        pic.fill(69 + i, 34 + i, 87 - i, 35 + i, ACCENT)
    text(pic, 36, 52 - 1, "MORE", WHITE)
    return pic


def rv(rect):
    l, t, r, b = rect
    return "%d,%d,%d,%d" % (l, t, r - l - 1, b - t - 1)


def skin_file():
    lines = ["; The easy effects editor's skin, made by tools/skins/make_easyfx_editor_skin.py.", "[easyfx]"]
    for state in STATES:
        lines.append("dlg.%s=%s" % (state, FILES[state]))
    lines += [
        "dlg.nc.dib=" + rv((0, 0, WIDTH, WINDOW_H)),
        "dlg.dib=" + rv((4, 24, WIDTH - 4, WINDOW_H - 4)),
        "dlg.nc.caption=" + rv((0, 0, WIDTH - 30, 22)),
        "dlg.initialposition=none",
        "stdtitlefile=title.tfx",
        "*.stdfont=0,-11,0,0,0,400,0,0,0,0,0,0,0,0,KORVA_FONT",
        "*.color=224,228,236",
        "*.back.stdtext=0,0,0,0,224,228,236,1,1,1,1,0,*",
        "*.focus.stdtext=0,0,0,0,255,255,255,1,1,1,1,0,*",
        "*.on.stdtext=0,0,0,0,32,24,16,1,1,1,1,0,*",
        "*.on_focus.stdtext=0,0,0,0,32,24,16,1,1,1,1,0,*",
        "*.disabled.stdtext=0,0,0,0,128,130,136,1,1,1,1,0,*",
    ]
    for group in GROUPS + ["tab.hide"]:
        lines.append("%s=%d,%d" % ((group,) + offset(group)))
    for name, cid, kind, caption, group, rect, cls in CONTROLS:
        s = shifted(rect, group)
        l, t, r, b = s
        lines.append("%s.dib=%s" % (name, rv(s)))
        if kind in ("txt", "txtr"):
            align = 2 if kind == "txtr" else 0
            for state, colour in (("back", "224,228,236"), ("focus", "224,228,236"), ("on", "224,228,236"),
                                  ("on_focus", "224,228,236"), ("disabled", "128,130,136")):
                lines.append("%s.%s.stdtext=2,0,0,2,%s,1,%d,1,1,0,*" % (name, state, colour, align))
        elif kind == "edit":
            lines += ["%s.clarea=%s" % (name, rv((l + 4, t + 4, r - 4, b - 4))), "%s.brush=%s" % (name, rv(EDIT_BRUSH)),
                      "%s.bkcolor=22,25,32" % name]
        elif kind == "combo":
            lines += ["%s.itemrect=%s" % (name, rv((l + 3, t + 3, r - 24, b - 3))),
                      "%s.brush=%s" % (name, rv(LIST_BRUSH)), "%s.textrect=4,0,0,2" % name,
                      "%s.selbkcolor=232,150,40" % name, "%s.selfgcolor=32,24,16" % name]
        elif kind == "slider":
            mid = (t + b) // 2
            lines += ["%s.thumb=%s" % (name, rv(THUMB)),
                      "%s.thumb.from=%s" % (name, rv((l, mid - 12, l + 12, mid + 12))),
                      "%s.thumb.to=%s" % (name, rv((r - 12, mid - 12, r, mid + 12)))]
        elif kind == "knob":
            lines += ["%s.active.bmp=on" % name, "%s.active=%s" % (name, rv(s)),
                      "%s.pointer.bmp=back" % name, "%s.pointer=%s" % (name, rv(POINTER)),
                      "%s.pointera.bmp=back" % name, "%s.pointera=%s" % (name, rv(POINTER_ALPHA))]
        elif kind == "range":
            assert AREA1[0] + (r - l) <= AREA1[2], name + " is wider than the range strips"
            lines += ["%s.sliderect=%s" % (name, rv((l + 10, t, r - 10, b))),
                      "%s.area1=%s" % (name, rv((AREA1[0], AREA1[1], AREA1[0] + (r - l), AREA1[3]))),
                      "%s.area1.bmp=back" % name, "%s.area1.color=32,24,16" % name,
                      "%s.area1.textrectofs=0,8,0,8" % name,
                      "%s.area2=%s" % (name, rv((AREA2[0], AREA2[1], AREA2[0] + (r - l), AREA2[3]))),
                      "%s.area2.bmp=back" % name,
                      "%s.area3=%s" % (name, rv((AREA2[0], AREA2[1], AREA2[0] + (r - l), AREA2[3]))),
                      "%s.area3.bmp=back" % name]
            for k in (1, 2):
                lines += ["%s.hdl%d=%s" % (name, k, rv(HANDLE)), "%s.hdl%da=%s" % (name, k, rv(HANDLE_ALPHA)),
                          "%s.hdl%d.bmp=back" % (name, k)]
        elif kind == "mon":
            lines += ["%s.bk=%s" % (name, rv((l + 3, t + 3, r - 3, b - 3))), "%s.brush=%s" % (name, rv(MON_BRUSH))]
        elif kind == "thumb":
            lines.append("%s.thumbarea=%s" % (name, rv((l + 6, t + 6, r - 6, b - 18))))
            for state, colour in (("back", "224,228,236"), ("focus", "255,255,255"), ("on", "32,24,16"),
                                  ("on_focus", "32,24,16"), ("disabled", "128,130,136")):
                lines.append("%s.%s.stdtext=0,%d,2,0,%s,1,1,1,1,0,*" % (name, state, b - t - 17, colour))
    # Presets of the two lists: left, right (seconds, or negated fractions)
    # and the name; the custom entry has a first value below -1.
    durations = ["-0.5,-0.5,Half of the object", "-1,0,Whole object", "1,1,1 s at both ends",
                 "2,2,2 s at both ends", "-2,-2,Custom"]
    for i, v in enumerate(durations):
        lines.append("zoom_durationpreset.preset%d=%s" % (i + 1, v))
    # The page buttons' tips.
    tips = [("fkt_zoom", "Zoom into a section of the picture, zoom out of it or let the camera travel over it"),
            ("fkt_rotation", "Turn the picture in and out and straighten a tilted horizon"),
            ("fkt_transition", "Choose the transition from the object before into this one"),
            ("fkt_cleaning", "Correct gamma, contrast, sharpness and saturation of the picture"),
            ("fkt_decorate", "Lay decorations and fun titles over the object")]
    for name, tip in tips:
        lines.append("%s.tt=%s" % (name, tip))
    # The default section of the transitions page: the built-in kinds.
    for i, v in enumerate(["eTranCut,Cut (no fade),", "eTranCrossFade,CrossFade,", "eTranThruBlack,Thru Black,"]):
        lines.append("fade_1_%d=%s" % (i + 1, v))
    # The program's own 3D transitions and wipes; a transition without a strip
    # beside its file shows the standard picture.
    lines.append("fade_2=" + THREE_D_PATTERNS)
    for i, wipe in enumerate(WIPES):
        lines.append("fade_4_%d=eTranAlpha,*,%s" % (i + 1, wipe))
    # The one-click buttons' templates (written by tools/easyfx, relative to
    # the program folder); a button without one stays disabled.
    for i, name in enumerate(ONE_CLICK):
        if name:
            lines.append("oneclick.%d=Bitmaps/easyfx/oneclick/%s" % (i + 1, name))
    # The decoration page's tabs: the program's fun titles and decorations
    # (tools/easyfx).
    lines += ["fun_content_dir_1=Content/Fun titles", "fun_content_dir_2=Content/Decorations"]
    lines += ["fadethumbs.target=" + THUMB_FOLDER, "fadethumbs.standardfile=" + STANDARD_THUMB,
              "fun_content.qdl_icon=" + CATALOGUE_ICON]
    rotations = ["-0.2,-0.2,-0.25,0.25,Quarter turn in and out", "-0.3,-0.3,-1,1,Half turn in and out",
                 "1,1,-2,2,Full turn in one second", "-2,-2,0,0,Custom"]
    for i, v in enumerate(rotations):
        lines.append("rot_durationpreset.preset%d=%s" % (i + 1, v))
    return "\n".join(lines) + "\n"


CLASSES = {"pbtn": "Button", "btn": "Button", "radio": "Button", "thumb": "Button", "txt": "Static", "txtr": "Static",
           "line": "Static", "mon": "Static", "range": "Static", "edit": "Edit", "combo": "ComboBox",
           "slider": "msctls_trackbar32", "knob": "msctls_trackbar32"}
STYLES = {"pbtn": "WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON", "btn": "WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON", "radio": "WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON",
          "thumb": "WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON", "txt": "WS_VISIBLE", "txtr": "WS_VISIBLE",
          "line": "WS_VISIBLE", "mon": "WS_VISIBLE|SS_NOTIFY", "range": "WS_VISIBLE|SS_NOTIFY",
          "edit": "WS_VISIBLE|WS_TABSTOP|ES_AUTOHSCROLL",
          "combo": "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST|CBS_OWNERDRAWFIXED|CBS_HASSTRINGS",
          "slider": "WS_VISIBLE|WS_TABSTOP", "knob": "WS_VISIBLE|WS_TABSTOP"}


def template():
    lines = ["# The easy effects editor, made by tools/skins/make_easyfx_editor_skin.py with its skin",
             "# (Bitmaps/easyfx/easyfx.ini), which places and draws every control.",
             "dialog 0 0 519 374 WS_POPUP|WS_VISIBLE|WS_CLIPCHILDREN|DS_SETFONT|DS_CENTER",
             "caption \"Easy effects\"", "font 8 \"MS Sans Serif\""]
    for name, cid, kind, caption, group, rect, cls in CONTROLS:
        l, t, r, b = rect
        x, y, w, h = l * 2 // 3, t * 2 // 3, max(4, (r - l) * 2 // 3), max(4, (b - t) * 2 // 3)
        if kind == "combo":
            h = 80
        lines.append("item \"%s\" %d %d %d %d %d %s \"%s\"" % (CLASSES[kind], cid, x, y, w, h, STYLES[kind], caption))
    # Controls the editor leaves as the template makes them.
    for cid, cap in ((4506, "Overlay duration"), (4613, "0.0 s"), (4614, "0.0 s"), (5853, "More..."),
                     (5854, "Free download...")):
        lines.append("item \"Static\" %d 0 0 40 8 0 \"%s\"" % (cid, cap))
    for cid in (4574, 4575, 4594, 4595):
        lines.append("item \"Static\" %d 0 0 4 4 0 \"\"" % cid)
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    build_table()
    write_file(out, "Bitmaps/easyfx/easyfx.ini", skin_file())
    write_file(out, "dialogs/4442.dlg", template())
    for state in STATES:
        pic = picture(state)
        data = encode(pic.width, pic.height, lambda x, y, rows=pic.rows: rows[y][x], quality=85)
        write_file(out, "Bitmaps/easyfx/" + FILES[state], data)
    def jpeg(pic, quality):
        return encode(pic.width, pic.height, lambda x, y, rows=pic.rows: rows[y][x], quality=quality)
    # Strips at the quality the editor makes its own strips with.
    for kind in (0, 3, 4):
        write_file(out, "%s/thumb_%d.efb" % (THUMB_FOLDER, kind), jpeg(transition_strip(kind), 75))
    write_file(out, STANDARD_THUMB, jpeg(standard_thumb(), 85))
    write_file(out, CATALOGUE_ICON, jpeg(catalogue_icon(), 85))


if __name__ == "__main__":
    main()
