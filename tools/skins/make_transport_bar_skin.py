#!/usr/bin/env python3
"""Writes the transport bar under the main video monitor: its four state
pictures data/Bitmaps/newtrako/transport-{standard,down,disabled,highlighted}.bmp,
the band pictures of the jog wheel and the shuttle knob
(data/Bitmaps/newtrako/jog-band.jpg, shuttle-band.jpg), and the section
NEWTRAKO:CGRAPH that make_tooltip_skin.py puts into
data/Bitmaps/Default/surface.ini (transport_surface_text).

Run from anywhere:  python3 tools/skins/make_transport_bar_skin.py [data folder]
The output is committed; run the script again (and make_tooltip_skin.py for
the section) after changing it.  It writes the same bytes on every run.

The pictures are 344 x 112 (the monitor of the smallest screen is 352 wide): the normal bar is the top 48 rows (durur_rect),
the extended bar the top 80 rows (durur_rect_extended), with the jog wheel,
the shuttle knob and the insert buttons in its lower row.  A control is cut
from the pictures at its own rectangle, except the buttons kept at the right
edge and the time display: their faces lie in the strip below the bars (their ".dibrect"), so that
the bar's background, stretched or not, shows none of them twice.  The
fader's thumb sits in the highlighted picture at THUMB.
"""

import os
import sys

from jpeg_writer import encode
from make_skins import ACCENT, DIALOG_BACK, FACE_BOTTOM, FACE_TOP, FRAME_DARK, FRAME_LIGHT, TEXT, Picture, write_file

WIDTH, HEIGHT = 344, 112
BAR_HEIGHT = 80
FACES_TOP = 84
NORMAL_HEIGHT = 48
# The monitor's bottom margin, which the normal bar keeps (its picture keeps its shape).
MONITOR_TRANSPORT = 52
# The monitor's plate in its bottom margin (make_monitor_skin.py).
PLATE = DIALOG_BACK
BAR_TOP = (46, 50, 60)
GROOVE = (16, 18, 24)
LCD = (12, 20, 16)
LCD_TEXT = (120, 230, 150)
RED = (220, 60, 50)
THUMB = (280, 86, 10, 16)  # left, top, width, height in the highlighted picture

# Glyphs, 12 x 12, "#" set.
GLYPHS = {
    "start": ["#.........#.", "#........##.", "#.......###.", "#......####.", "#.....#####.", "#....######.",
              "#....######.", "#.....#####.", "#......####.", "#.......###.", "#........##.", "#.........#."],
    "rewind": [".....#.....#", "....##....##", "...###...###", "..####..####", ".#####.#####", "############",
               "############", ".#####.#####", "..####..####", "...###...###", "....##....##", ".....#.....#"],
    "stop": ["............", ".##########.", ".##########.", ".##########.", ".##########.", ".##########.",
             ".##########.", ".##########.", ".##########.", ".##########.", ".##########.", "............"],
    "play": ["##..........", "####........", "######......", "########....", "##########..", "############",
             "############", "##########..", "########....", "######......", "####........", "##.........."],
    "forward": ["#.....#.....", "##....##....", "###...###...", "####..####..", "#####.#####.", "############",
                "############", "#####.#####.", "####..####..", "###...###...", "##....##....", "#.....#....."],
    "record": ["....####....", "..########..", ".##########.", ".##########.", "############", "############",
               "############", "############", ".##########.", ".##########.", "..########..", "....####...."],
    "previous": ["#.......#...", "#......##...", "#.....###...", "#....####...", "#...#####...", "#..######...",
                 "#..######...", "#...#####...", "#....####...", "#.....###...", "#......##...", "#.......#..."],
    "next": ["...#.......#", "...##......#", "...###.....#", "...####....#", "...#####...#", "...######..#",
             "...######..#", "...#####...#", "...####....#", "...###.....#", "...##......#", "...#.......#"],
    "scissors": ["##.......##.", ".##.....##..", "..##...##...", "...##.##....", "....###.....", ".....#......",
                 "....###.....", "...##.##....", ".###...###..", "#..#...#..#.", "#..#...#..#.", ".##.....##.."],
    "down": ["............", "............", "............", "............", "..#######...", "...#####....",
             "....###.....", ".....#......", "............", "............", "............", "............"],
    "in": ["#####.......", "#...........", "#...........", "#.....#.....", "#.....##....", "#.....###...",
           "#.....###...", "#.....##....", "#.....#.....", "#...........", "#...........", "#####......."],
    "out": [".......#####", "...........#", "...........#", "....#......#", "....##.....#", "....###....#",
            "....###....#", "....##.....#", "....#......#", "...........#", "...........#", ".......#####"],
    "mute": [".....#......", "....##......", "...###......", "####.#..#..#", "#....#...##.", "#....#...##.",
             "#....#..#..#", "####.#......", "...###......", "....##......", ".....#......", "............"],
    "overview": ["############", "#..........#", "#.########.#", "#.#......#.#", "#.#......#.#", "#.#......#.#",
                 "#.#......#.#", "#.#......#.#", "#.########.#", "#..........#", "############", "............"],
    "more": ["............", ".....#......", "....###.....", "...#####....", "..###.###...", ".###...###..",
             "............", ".....#......", "....###.....", "...#####....", "..###.###...", ".###...###.."],
    "less": [".###...###..", "..###.###...", "...#####....", "....###.....", ".....#......", "............",
             ".###...###..", "..###.###...", "...#####....", "....###.....", ".....#......", "............"],
    "full": ["####....####", "#..........#", "#..........#", "#..........#", "............", "............",
             "............", "............", "#..........#", "#..........#", "#..........#", "####....####"],
    "jog": ["....####....", "..##....##..", ".#........#.", ".#...##...#.", "#...#..#...#", "#..#....#..#",
            "#..#....#..#", "#...#..#...#", ".#...##...#.", ".#........#.", "..##....##..", "....####...."],
    "shuttle": ["............", "..#......#..", ".##......##.", "###......###", ".##......##.", "..#......#..",
                "............", "....####....", "...#....#...", "...#....#...", "....####....", "............"],
    "append": ["############", "#....#.....#", "#....#.....#", "############", "............", "............",
               "......#.....", "......#.....", "....#####...", "......#.....", "......#.....", "............"],
}

# name, rectangle (left, top, width, height), glyph (None: no glyph)
BUTTONS = [
    ("ctrl_windpos1", (4, 24, 22, 22), "start"),
    ("ctrl_windreverse", (26, 24, 22, 22), "rewind"),
    ("ctrl_stop", (48, 24, 22, 22), "stop"),
    ("ctrl_play", (70, 24, 22, 22), "play"),
    ("ctrl_windforward", (92, 24, 22, 22), "forward"),
    ("ctrl_record", (114, 24, 22, 22), "record"),
    ("ctrl_setinpoint", (140, 24, 22, 22), "in"),
    ("ctrl_takebutton", (162, 24, 76, 22), None),
    ("ctrl_takemenu", (238, 24, 10, 22), "down"),
    ("ctrl_setoutpoint", (250, 24, 22, 22), "out"),
    ("ctrl_mute", (276, 24, 22, 22), "mute"),
    ("ctrl_enhanced_normal", (298, 24, 22, 22), "more"),
    ("ctrl_enhanced", (298, 24, 22, 22), "less"),
    ("ctrl_vollbild", (320, 24, 22, 22), "full"),
    ("ctrl_jogstatus", (4, 54, 22, 22), "jog"),
    ("ctrl_shuttlestatus", (152, 54, 22, 22), "shuttle"),
    ("ctrl_file2arr", (322, 54, 10, 22), "down"),
] + [("ctrl_file2arr_" + mode, (300, 54, 22, 22), "append")
     for mode in ("append", "insert", "insert_track", "insert_range", "replace", "overwrite")]

# The controls kept at their distance from the right edge.
RIGHT = ("ctrl_mute", "ctrl_enhanced_normal", "ctrl_enhanced", "ctrl_vollbild", "ctrl_smptestatic")

SCROLL = (4, 2, 244, 18)
TIME = (252, 2, 90, 18)
JOG = (28, 54, 120, 22)
SHUTTLE = (176, 54, 120, 22)


def face_place(name, r):
    """Where a control's face lies in the pictures."""
    if name not in RIGHT:
        return r
    x = 4
    for other in RIGHT[:RIGHT.index(name)]:
        x += (TIME[2] if other == "ctrl_smptestatic" else 22) + 4
    return (x, FACES_TOP, r[2], r[3])


BAND_INSET = 3


def rect(r):
    return "%d,%d,%d,%d" % (r[0], r[1], r[2] - 1, r[3] - 1)


def glyph(pic, name, box, colour):
    rows = GLYPHS[name]
    x0 = box[0] + (box[2] - len(rows[0])) // 2
    y0 = box[1] + (box[3] - len(rows)) // 2
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "#" and box[0] <= x0 + x < box[0] + box[2]:
                pic.put(x0 + x, y0 + y, colour)


def bar(state):
    """The bar in one state: background, button faces with glyphs, the
    fader's groove, the time display's box and the bands' frames."""
    # The ground is the monitor's plate, flat and without edges: on a monitor
    # wider than the bar the picture fills only the bar's middle and the
    # monitor's plate shows beside it, and the fader runs over both.
    pic = Picture(WIDTH, HEIGHT, PLATE)
    faces = {
        "standard": (FACE_TOP, FACE_BOTTOM, TEXT, FRAME_LIGHT, FRAME_DARK),
        "down": (FACE_BOTTOM, FACE_TOP, ACCENT, FRAME_DARK, FRAME_LIGHT),
        "disabled": ((64, 66, 72), (56, 58, 64), (110, 112, 118), (70, 72, 78), (48, 50, 56)),
        "highlighted": ((98, 106, 122), (68, 74, 86), (255, 255, 255), (140, 148, 164), FRAME_DARK),
    }[state]
    upper, lower, ink, light, dark = faces
    for name, r, g in BUTTONS:
        x, y, w, h = face_place(name, r)
        pic.gradient(x, y, x + w, y + h, upper, lower)
        pic.frame(x, y, x + w, y + h, light, dark)
        if g:
            colour = RED if g == "record" and state != "disabled" else ink
            glyph(pic, g, (x, y, w, h), colour)
    # The fader's groove; the pressed picture is its area background.
    x, y, w, h = SCROLL
    pic.fill(x, y, x + w, y + h, BAR_TOP)
    pic.fill(x, y + 7, x + w, y + 11, GROOVE)
    pic.fill(x, y + 7, x + w, y + 8, FRAME_DARK)
    pic.fill(x, y + 10, x + w, y + 11, FRAME_LIGHT)
    if state == "highlighted":
        tx, ty, tw, th = THUMB
        pic.gradient(tx, ty, tx + tw, ty + th, (255, 214, 150), ACCENT)
        pic.frame(tx, ty, tx + tw, ty + th, (255, 240, 210), (150, 90, 20))
        pic.fill(tx + tw // 2, ty + 3, tx + tw // 2 + 1, ty + th - 3, (120, 70, 10))
    # The time display's box.
    x, y, w, h = face_place("ctrl_smptestatic", TIME)
    pic.fill(x, y, x + w, y + h, LCD)
    pic.frame(x, y, x + w, y + h, FRAME_DARK, FRAME_LIGHT)
    # The bands' frames (the band shows inside).
    for x, y, w, h in (JOG, SHUTTLE):
        pic.fill(x, y, x + w, y + h, GROOVE)
        pic.frame(x, y, x + w, y + h, FRAME_DARK, FRAME_LIGHT)
    return pic


def band(width, height, ridges):
    """A band: ridges evenly spaced over a dark metal gradient, brighter in
    the middle row, with an accent mark in the centre."""
    def pixel(x, y):
        t = 1.0 - abs(y - (height - 1) / 2.0) / (height / 2.0)
        base = 60 + int(70 * t)
        phase = (x * ridges * 2 // width) % 2
        v = base + (40 if phase else 0)
        if abs(x - width // 2) <= 1:
            return (min(255, ACCENT[0]), ACCENT[1], ACCENT[2])
        return (v, v + 4, v + 12)
    return encode(width, height, pixel, quality=92)


def transport_surface_text():
    keys = [
        ("durur_rect", rect((0, 0, WIDTH, NORMAL_HEIGHT))),
        ("durur_rect_extended", rect((0, 0, WIDTH, BAR_HEIGHT))),
        ("height_normal", "%d" % (MONITOR_TRANSPORT - 10)),
        ("height_extended", "%d" % (BAR_HEIGHT - 10)),
        ("height_offset", "10"),
        ("late_creation", "1"),
        ("filename_standard", "Bitmaps\\newtrako\\transport-standard.bmp"),
        ("filename_down", "Bitmaps\\newtrako\\transport-down.bmp"),
        ("filename_disabled", "Bitmaps\\newtrako\\transport-disabled.bmp"),
        ("filename_highlighted", "Bitmaps\\newtrako\\transport-highlighted.bmp"),
        ("ctrl_scroll", rect(SCROLL)),
        ("ctrl_scroll.fullhoriz", "%d,%d" % (SCROLL[0], WIDTH - SCROLL[0] - SCROLL[2])),
        ("ctrl_scroll.thumb", rect(THUMB)),
        ("ctrl_smptestatic", rect(TIME)),
        ("ctrl_smptestatic.dibrect", rect(face_place("ctrl_smptestatic", TIME))),
        ("ctrl_smptestatic.align_right", "1"),
        ("ctrl_smptestatic.textcolor", "%d,%d,%d" % LCD_TEXT),
        ("ctrl_smptestatic.textheight", "12"),
        ("ctrl_jog", rect(JOG)),
        ("ctrl_jog.inner", rect((JOG[0] + BAND_INSET, JOG[1] + BAND_INSET, JOG[2] - 2 * BAND_INSET,
                                 JOG[3] - 2 * BAND_INSET))),
        ("ctrl_shuttle", rect(SHUTTLE)),
        ("ctrl_shuttle.inner", rect((SHUTTLE[0] + BAND_INSET, SHUTTLE[1] + BAND_INSET,
                                     SHUTTLE[2] - 2 * BAND_INSET, SHUTTLE[3] - 2 * BAND_INSET))),
    ]
    for name, r, _ in BUTTONS:
        keys.append((name, rect(r)))
        if name in RIGHT:
            keys.append((name + ".dibrect", rect(face_place(name, r))))
    keys += [
        ("ctrl_vollbild.align_right", "1"),
        ("ctrl_enhanced.align_right", "1"),
        ("ctrl_enhanced_normal.align_right", "1"),
        ("ctrl_mute.align_right", "1"),
        ("ctrl_takebutton.normcolor", "%d,%d,%d" % TEXT),
        ("ctrl_takebutton.actcolor", "%d,%d,%d" % ACCENT),
        ("ctrl_takebutton.discolor", "110,112,118"),
        ("ctrl_takebutton.textheight", "11"),
    ]
    return "\n[NEWTRAKO:CGRAPH]\n" + "".join("%s = %s\n" % kv for kv in keys)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "data")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_out)
    for state in ("standard", "down", "disabled", "highlighted"):
        write_file(out, "Bitmaps/newtrako/transport-%s.bmp" % state, bar(state).bmp_bytes())
    write_file(out, "Bitmaps/newtrako/jog-band.jpg", band(480, 18, 24))
    write_file(out, "Bitmaps/newtrako/shuttle-band.jpg", band(480, 18, 12))


if __name__ == "__main__":
    main()
