#!/usr/bin/env python3
"""Writes the control template file of the programme guide's dialogs below
data/Bitmaps/jxgui.4.0/vcr/: jxgui4_0_epg_controls.ini and its three state
pictures.  The guide cuts its item looks out of the pictures: a programme
item, a tip programme item, a channel list item, a time line cell and a
header cell, planned recording items and the four rating symbols of the
programme details, side by side; the [initialization] section names the
places, the unscaled borders, the text insets, the text colours and the
fonts.  Planned recordings carry black text, so they stand on the light
face of a field, selected on the program's amber selection; one that
overlaps another keeps these faces inside a red edge.  It writes the
details' attribute icons too: data/Bitmaps/EPGInfoIcons.bmp, ten cells of
40 x 28 on the transparent magenta, each a symbol standing flat on the
dialog's ground (1 wide screen "16:9" in a wide frame, 5 live "LIVE" beside
a red lamp, 7 tip of the day a gold star, 9 black and white "B/W" beside a
half black, half white disc).

Run from anywhere:  python3 tools/skins/make_guide_skin.py
"""
import os
import sys

from glyphs5x7 import GLYPHS
from make_skins import FRAME_DARK, FRAME_LIGHT, MAGENTA, TEXT, Picture, write_file

W, H = 440, 40
PROGRAMME = (0, 0, 60, 40)
TIP = (60, 0, 120, 40)
CHANNEL = (120, 0, 160, 40)
TIMELINE = (160, 0, 180, 24)
HEADER = (180, 0, 200, 32)
RECORD = (200, 0, 240, 40)
RECORD_CONFLICT = (240, 0, 280, 40)
# Rating symbols: one to four gold squares on a dark plate.
RATINGS = [(280 + 40 * k, 0, 316 + 40 * k, 12) for k in range(4)]
RATING_PLATE = (34, 38, 48)
RATING_GOLD = (240, 190, 60)
ICON_W, ICON_H, ICON_COUNT = 40, 28, 10

# Face colours (upper, lower) per state: standard, pressed (selected), hilite.
# The items' light text reads at 4.5 : 1 or better on every row of each face.
PROGRAMME_FACE = [((70, 78, 96), (48, 54, 68)), ((232, 170, 80), (204, 128, 36)), ((84, 96, 122), (68, 78, 100))]
TIP_FACE = ((60, 96, 84), (40, 70, 60))
CHANNEL_FACE = [((58, 64, 80), (40, 44, 56)), ((232, 170, 80), (204, 128, 36)), ((84, 94, 118), (58, 64, 82))]
TIMELINE_FACE = ((34, 38, 48), (28, 32, 40))
HEADER_FACE = ((88, 96, 114), (56, 62, 76))
# Planned recordings carry black text: the light face of a field, selected
# the amber of every selection; an overlap keeps the face inside a red edge
# as wide as the unscaled border.
RECORD_FACE = [((236, 238, 242), (200, 206, 216)), PROGRAMME_FACE[1]]
RECORD_CONFLICT_EDGE = (200, 40, 32)
RECORD_BORDER = 3
# Text insets of a planned recording: the date column (its texts end 5 px
# before it) holds "20:15 - 21:50" at 10 points with 4 px clear of the red
# edge; the repetition column (its text starts 8 px into it) holds
# "one-off (10.06.)" at 8 points with 3 px clear of the edge.  The title gets
# what lies between.
RECORD_DATE_COLUMN = 90
RECORD_REPETITION_COLUMN = 94


def panel(pic, rect, faces):
    left, top, right, bottom = rect
    pic.gradient(left, top, right, bottom, faces[0], faces[1])
    pic.frame(left, top, right, bottom, FRAME_LIGHT, FRAME_DARK)


def state_picture(state):
    pic = Picture(W, H, (0, 0, 0))
    panel(pic, PROGRAMME, PROGRAMME_FACE[state])
    panel(pic, TIP, TIP_FACE if state == 0 else PROGRAMME_FACE[state])
    panel(pic, CHANNEL, CHANNEL_FACE[state])
    panel(pic, TIMELINE, (TIMELINE_FACE[0], TIMELINE_FACE[1]))
    left, top, right, bottom = TIMELINE
    pic.fill(left, top, left + 1, bottom, FRAME_LIGHT)  # the hour mark
    panel(pic, HEADER, HEADER_FACE)
    panel(pic, RECORD, RECORD_FACE[min(state, 1)])
    panel(pic, RECORD_CONFLICT, RECORD_FACE[min(state, 1)])
    left, top, right, bottom = RECORD_CONFLICT
    for k in range(RECORD_BORDER):
        pic.frame(left + k, top + k, right - k, bottom - k, RECORD_CONFLICT_EDGE, RECORD_CONFLICT_EDGE)
    for k, (left, top, right, bottom) in enumerate(RATINGS):
        pic.fill(left, top, right, bottom, RATING_PLATE)
        for n in range(k + 1):
            pic.fill(left + 2 + 9 * n, top + 3, left + 8 + 9 * n, top + 9, RATING_GOLD)
    return pic


def lettering(pic, x, y, text, colour):
    """The 5 x 7 lettering, one free column between the letters."""
    for n, ch in enumerate(text):
        for row, line in enumerate(GLYPHS[ch].split("|")):
            for col, ink in enumerate(line):
                if ink == "#":
                    pic.put(x + 6 * n + col, y + row, colour)


def lettering_width(text):
    return 6 * len(text) - 1


def disc(pic, cx, cy, radius, colour_of):
    """A filled disc; colour_of(x) gives the colour of each column."""
    for y in range(cy - radius, cy + radius + 1):
        for x in range(cx - radius, cx + radius + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + radius:
                pic.put(x, y, colour_of(x))


def star(pic, cx, cy, outer, inner, colour):
    """A five-pointed star, its top point up."""
    import math
    points = []
    for k in range(10):
        radius = outer if k % 2 == 0 else inner
        angle = -math.pi / 2 + k * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    for y in range(cy - outer - 1, cy + outer + 2):
        for x in range(cx - outer - 1, cx + outer + 2):
            px, py = x + 0.5, y + 0.5
            inside = False
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                    inside = not inside
            if inside:
                pic.put(x, y, colour)


LIVE_RED = (228, 48, 40)
MONO_DARK = (16, 16, 16)
MONO_LIGHT = (240, 240, 240)


def info_icons():
    """The attribute icons: each symbol stands on the transparent magenta, so
    the details dialog shows it flat on its own ground."""
    pic = Picture(ICON_W * ICON_COUNT, ICON_H, MAGENTA)
    # 1: wide screen, "16:9" in a wide frame.
    left = 1 * ICON_W
    pic.frame(left + 3, 4, left + 37, 24, TEXT, TEXT)
    lettering(pic, left + 3 + (34 - lettering_width("16:9")) // 2, 4 + (20 - 7) // 2, "16:9", TEXT)
    # 5: live, "LIVE" beside a red lamp.
    left = 5 * ICON_W
    disc(pic, left + 7, 14, 4, lambda x: LIVE_RED)
    lettering(pic, left + 15, 11, "LIVE", TEXT)
    # 7: tip of the day, a gold star.
    star(pic, 7 * ICON_W + 20, 15, 12, 5, RATING_GOLD)
    # 9: black and white, "B/W" beside a disc half black, half white.
    left = 9 * ICON_W
    disc(pic, left + 9, 14, 7, lambda x: TEXT)
    disc(pic, left + 9, 14, 6, lambda x: MONO_DARK if x < left + 9 else MONO_LIGHT)
    lettering(pic, left + 20, 11, "B/W", TEXT)
    return pic


def rect(r):
    return "%d %d %d %d" % r


def font(prefix, height, weight):
    return "%s.name = Arial\n%s.height = %d\n%s.weight = %d\n" % (prefix, prefix, height, prefix, weight)


def template_file():
    return ("; Control templates of the programme guide's dialogs: the looks of their programme, channel,\n"
            "; time line, header and planned recording items.  Written by tools/skins/make_guide_skin.py.\n\n"
            "[general]\n"
            "dibStandard = jxgui4_0_epg_standard.bmp\n"
            "dibPressed = jxgui4_0_epg_pressed.bmp\n"
            "dibHilite = jxgui4_0_epg_hilite.bmp\n\n"
            "[initialization]\n"
            "placementProgrammItem = %s\n"
            "placementProgrammItemTip = %s\n"
            "bordersProgrammItem = 3 3 3 3\n"
            "drawingBordersProgramItem = 6 4 6 4\n"
            "placementChannelListItem = %s\n"
            "bordersChannelListItem = 3 3 3 3\n"
            "drawingBordersChannelListItem = 4 2 4 2\n"
            "placementTimeline = %s\n"
            "bordersTimeline = 2 2 2 2\n"
            "placementHeader = %s\n"
            "placementRecordListItem = %s\n"
            "placementRecordListItemConflict = %s\n"
            "bordersRecordListItem = 3 3 3 3\n"
            "drawingBordersRecordListItem = %d 0 %d 0\n"
            "placementIconRating1 = %s\n"
            "placementIconRating2 = %s\n"
            "placementIconRating3 = %s\n"
            "placementIconRating4 = %s\n"
            "programItem_textcolor = 224 228 236\n"
            "programItem_textcolor_selected = 24 20 16\n"
            "channellistItem_textcolor = 224 228 236\n"
            "channellistItem_textcolor_selected = 24 20 16\n"
            "timeline_textcolor = 200 206 218\n"
            "header_textcolor = 240 242 248\n"
            "program_bgrcolor = 40 44 54\n"
            % ((rect(PROGRAMME), rect(TIP), rect(CHANNEL), rect(TIMELINE), rect(HEADER), rect(RECORD),
               rect(RECORD_CONFLICT), RECORD_DATE_COLUMN, RECORD_REPETITION_COLUMN) +
               tuple(rect(r) for r in RATINGS)) +
            font("programItem_font", -11, 400) + font("programItem_header_font", -12, 700) +
            font("channellistItem_font", -12, 700) + font("timeline_font", -11, 400) +
            font("header_font", -12, 700))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data", "Bitmaps", "jxgui.4.0", "vcr")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    for state, name in enumerate(("standard", "pressed", "hilite")):
        write_file(out, "jxgui4_0_epg_%s.bmp" % name, state_picture(state).bmp_bytes())
    write_file(out, "jxgui4_0_epg_controls.ini", template_file().encode("ascii"))
    bitmaps = os.path.normpath(os.path.join(out, "..", ".."))
    write_file(bitmaps, "EPGInfoIcons.bmp", info_icons().bmp_bytes())


if __name__ == "__main__":
    main()
