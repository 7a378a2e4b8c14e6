#!/usr/bin/env python3
"""Writes the storyboard's skin into data/Bitmaps/jxgui.4.0/ in the colours of
make_skins.py: the cell grid's pictures jxgui4_0_fov.bmp (standard),
jxgui4_0_fov_down.bmp (pressed), each 120 x 134 with the content part from row 31 (the grid's ground left of
column 105, the scroll column right of it: up button, track, down button),
and the style file jxgui4_0_style_mlsb.ini that places those parts and gives
the cell colours.

Run from anywhere:  python3 tools/skins/make_storyboard_skin.py [skin folder]
The output is committed; it is the same on every run.
"""

import os
import sys

from make_skins import ACCENT, DIALOG_BACK, FACE_BOTTOM, FACE_TOP, FRAME_DARK, FRAME_LIGHT, TEXT, Picture, write_file

W, H = 120, 134
CONTENT_TOP = 31
COLUMN_LEFT, COLUMN_RIGHT = 105, 119
UP_BOTTOM, DOWN_TOP = 56, 109
GROUND = (22, 25, 32)


def arrow(picture, cx, cy, up, colour):
    for row in range(4):
        half = row if up else 3 - row
        picture.fill(cx - half, cy - 2 + row, cx + half + 1, cy - 1 + row, colour)


def grid_picture(state):
    p = Picture(W, H, DIALOG_BACK)
    p.fill(0, CONTENT_TOP, COLUMN_LEFT, H, GROUND)
    p.frame(0, CONTENT_TOP, COLUMN_LEFT, H, FRAME_DARK, FRAME_LIGHT)
    top, bottom = (FACE_BOTTOM, FACE_TOP) if state == "down" else (FACE_TOP, FACE_BOTTOM)
    # The scroll column: buttons at both ends, a recessed track between.
    for y0, y1, up in ((CONTENT_TOP, UP_BOTTOM, True), (DOWN_TOP, H, False)):
        p.gradient(COLUMN_LEFT, y0, COLUMN_RIGHT + 1, y1, top, bottom)
        p.frame(COLUMN_LEFT, y0, COLUMN_RIGHT + 1, y1, FRAME_LIGHT, FRAME_DARK)
        mark = ACCENT if state == "high" else TEXT
        arrow(p, (COLUMN_LEFT + COLUMN_RIGHT) // 2, (y0 + y1) // 2, up, mark)
    p.fill(COLUMN_LEFT, UP_BOTTOM, COLUMN_RIGHT + 1, DOWN_TOP, FRAME_DARK)
    p.fill(COLUMN_LEFT + 4, UP_BOTTOM + 2, COLUMN_RIGHT - 3, DOWN_TOP - 2, GROUND)
    return p


STYLE = """; The storyboard's grid: parts of jxgui4_0_fov*.bmp and the cells' colours.
[Pirv-FotoOverview]
jxtlc_content_placement=0 31 120 134
jxtlc_content_border=4 4 18 4
jxtlc_content_treelist=2 33 105 132
jxtlc_content_vscroll=105 56 119 109
jxtlc_content_faderup=105 31 119 56
jxtlc_content_faderdown=105 109 119 134
jxtlc_content_multiline_textcolor=224 228 236
jxtlc_content_multiline_bkgcolor=22 25 32
jxtlc_content_multiline_textcolorselected=255 255 255
jxtlc_content_multiline_framecolorselected=232 150 40
jxtlc_content_frameplaceholder=35 78 116
jxtlc_content_multiline_bkgcolorlines=46 52 64
jxtlc_content_multiline_bkgcoloritem=32 36 46
jxtlc_content_multiline_bkgcoloritemselected=150 92 24
jxtlc_content_multiline_vlines=1
jxtlc_content_multiline_hlines=1
jxtlc_content_use_bkg_color=1
"""


DRAW_MODE_WINDOW = """; Skin of the multi-line storyboard's draw-mode window.  Written by tools/skins/make_storyboard_skin.py.
; The window lies over the whole view: a bar with the mode buttons (the
; movie's timeline, its storyboard and this scene overview), the movie's name
; and the zoom of the cells (a list of steps and a fader), the cell grid below
; it. The program keeps the bar's right part at the right edge and lets the
; name and the grid take the rest. The program loads the main-screen skins
; from the skin folder (mainscreen/<name>.ini), so their control templates
; and pictures are the skin folder's.

[dialog]
name = CMLStoryBoardDrawModeWindow
template = JXGUIDialog
position = 0, 0, 640, 360
controlTemplateFile = jxgui4_0_controls.ini
dialogControlTemplateFile = jxgui4_0_storyboard_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[ID_DRAWMODE_ARRANGER]
type = CJX_UniButton
create = create
template = JXGUIButton
position = 8, 3, 92, 25
style = WS_CHILD | WS_VISIBLE
text = Timeline

[ID_DRAWMODE_STORYBOARD]
type = CJX_UniButton
create = create
template = JXGUIButton
position = 96, 3, 180, 25
style = WS_CHILD | WS_VISIBLE
text = Storyboard

[ID_DRAWMODE_MLSTORYBOARD]
type = CJX_UniButton
create = create
template = JXGUIButton
position = 184, 3, 268, 25
style = WS_CHILD | WS_VISIBLE
text = Overview

[IDC_VIP_MOVIE_TITLE]
type = CJX_Static
create = create
template = JXGUIStoryboardTitle
position = 276, 4, 380, 26
style = WS_CHILD | WS_VISIBLE

[IDC_FOV_ZOOM]
type = CJX_ComboBox
create = create
template = JXGUIComboBox
position = 390, 4, 470, 26
style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS

[IDC_ZOOM_ARRANGEMENT]
type = CJX_Fader
create = create
template = JXGUIStoryboardFader
position = 478, 1, 632, 29
style = WS_CHILD | WS_VISIBLE | WS_TABSTOP
"""

# The draw-mode window's own templates: the bar's name and its zoom fader,
# which lies on its side like the arranger dialogs' fader and uses its pictures.
DRAW_MODE_CONTROLS = """; Control templates of the multi-line storyboard's draw-mode window.  Written by tools/skins/make_storyboard_skin.py.

[general]
dib0 = ../jxgui4_0_hfader_track.bmp
dib1 = ../jxgui4_0_hfader_thumb.bmp
dib2 = ../jxgui4_0_hfader_thumb_default.bmp
dib3 = ../jxgui4_0_hfader_thumb_disabled.bmp

; The movie's name: one line on the bar, cut with an ellipsis.
[JXGUIStoryboardTitle]
controlClass = CJX_Static
options = JXS_OPT_INIT | JXS_OPT_BKGCOLOR | JXS_OPT_SETDRAWTEXTFLAGS | JXS_OPT_SETFONT
flags = JXS_GETTEXT | JXS_USER_BACKGRND | JXS_NO_PREFIX | JXS_TEXTALIGN_LEFT
font.name = MS Sans Serif
font.height = 16
font.weight = 700
textColor = 224, 228, 236
backgroundColor = 40, 44, 54
textFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX

; The zoom of the cells: steps from left (smallest) to right (largest).
[JXGUIStoryboardFader]
controlClass = CJX_Fader
backgroundFaderDib = dib0
thumbFaderDib = dib1
thumbDefaultFaderDib = dib2
thumbDisabledFaderDib = dib3
options = JXF_OPT_INIT | JXF_OPT_BKGDIB | JXF_OPT_THUMBDIB | JXF_OPT_THUMBDEF | JXF_OPT_THUMBDIS | JXF_OPT_THUMBMARGINS
flags = JXF_HORIZONTAL | JXF_TRANSPARENT_THUMB
backgroundDIB.placement = 0, 0, 154, 28
thumbDIB.placement = 0, 0, 12, 24
thumbDIBDefault.placement = 0, 0, 12, 24
thumbDIBDisabled.placement = 0, 0, 12, 24
thumbMargins = 5, 0, 5, 0
"""


def import_window():
    """The import window: a heading, then four buttons, each with its explanation."""
    lines = ["; Skin of the main screen's import window.  Written by tools/skins/make_storyboard_skin.py.",
             "", "[dialog]", "name = CImportWindow", "template = JXGUIDialog", "position = 0, 0, 300, 172",
             "controlTemplateFile = jxgui4_0_controls.ini", "dialogIniFlags = JXBDD_FLAG_NONE", "",
             "[IDC_STC_HEADLINE]", "type = CJX_Static", "create = create", "template = JXGUIRequesterText",
             "position = 10, 8, 290, 26", "style = WS_CHILD | WS_VISIBLE", ""]
    rows = (("ID_RECDEC", "IDC_STC_RECDEC"), ("ID_IMPORT_MEDIA", "IDC_STC_IMPORT_MEDIA"),
            ("ID_DISCCOPYDEC", "IDC_STC_DISCCOPYDEC"), ("ID_VIDEO_RECORDER_LAYOUT", "IDC_STC_VIDREC_LAYOUT"))
    for i, (button, text) in enumerate(rows):
        top = 32 + i * 34
        lines += ["[%s]" % button, "type = CJX_UniButton", "create = create", "template = JXGUIButton",
                  "position = 10, %d, 110, %d" % (top, top + 26), "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP", "",
                  "[%s]" % text, "type = CJX_Static", "create = create", "template = JXGUIRequesterText",
                  "position = 118, %d, 292, %d" % (top - 1, top + 30), "style = WS_CHILD | WS_VISIBLE", ""]
    return "\n".join(lines)


CARD_W, CARD_H = 120, 100
CARD_THUMB = (6, 6, 114, 67)
CARD_NAME = (4, 69, 116, 83)
CARD_TIME = (4, 84, 116, 97)


def movie_card(pressed):
    """A movie's card: a raised face with the picture's well, the name and the length below."""
    p = Picture(CARD_W, CARD_H, GROUND)
    top, bottom = (ACCENT, (150, 92, 24)) if pressed else (FACE_TOP, FACE_BOTTOM)
    p.gradient(1, 1, CARD_W - 1, CARD_H - 1, top, bottom)
    p.frame(0, 0, CARD_W, CARD_H, FRAME_LIGHT, FRAME_DARK)
    l, t, r, b = CARD_THUMB
    p.fill(l - 1, t - 1, r + 1, b + 1, FRAME_DARK)
    return p


def movie_selector():
    """The movie selector: the caption and the place of the strip of cards."""
    lines = ["; Skin of the main screen's movie selector.  Written by tools/skins/make_storyboard_skin.py.",
             "", "[dialog]", "name = CVipSelector", "template = JXGUIDialog", "position = 0, 0, 640, 170",
             "controlTemplateFile = jxgui4_0_controls.ini", "dialogIniFlags = JXBDD_FLAG_NONE", "",
             "[IDC_STC_VIP_NAME]", "type = CJX_Static", "create = create", "template = JXGUIRequesterText",
             "position = 10, 6, 300, 24", "style = WS_CHILD | WS_VISIBLE", "",
             "; The strip lies on this (hidden) place.",
             "[IDC_VS_JXTLC_PLACE]", "type = CJX_Static", "create = create", "template = JXGUIRequesterText",
             "position = 8, 28, 632, 164", "style = WS_CHILD", "",
             "; The title editor's, the movie volume's and the movie effect menu's buttons show over",
             "; the card under the mouse, each at its place on the card."]
    for name, text, top in (("ID_TITLE_EDITOR_VIP", "T", 8), ("ID_OBJECT_VOLUME", "V", 28),
                            ("ID_MASTER_FX_MENU", "FX", 48)):
        lines += ["[%s]" % name, "type = CJX_UniButton", "create = create", "template = JXGUIButton",
                  "position = 0, 0, 22, 18", "style = WS_CHILD | WS_TABSTOP", "text = %s" % text, "",
                  "[%s_VIRTUAL]" % name, "position = 90, %d, 112, %d" % (top, top + 18), ""]
    lines += [
             "; The cards: their picture in jxgui4_0_vip_card*.bmp and the parts on it.",
             "[IDC_VIP_JXTLC]", "itemPlacement = 0 0 %d %d" % (CARD_W, CARD_H),
             "itemRectThumbPlacement = %d %d %d %d" % CARD_THUMB,
             "itemRectNamePlacement = %d %d %d %d" % CARD_NAME,
             "itemRectTimePlacement = %d %d %d %d" % CARD_TIME,
             "dib.standard = jxgui4_0_vip_card.bmp", "dib.pressed = jxgui4_0_vip_card_down.bmp",
             "jxtlcViewMode = jxtlcVM_BigIconStrip", "jxtlcHFader = 1", "jxtlcVFader = 0",
             "textColor = 224 228 236", "textColorCurrent = 255 255 255", "backgroundColor = 22 25 32", ""]
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Bitmaps", "jxgui.4.0")
    for state, name in (("standard", "jxgui4_0_fov.bmp"), ("down", "jxgui4_0_fov_down.bmp")):
        write_file(out, name, grid_picture(state).bmp_bytes())
    write_file(out, "jxgui4_0_style_mlsb.ini", STYLE)
    write_file(out, "mainscreen/CMLStoryBoardDrawModeWindow.ini", DRAW_MODE_WINDOW)
    write_file(out, "mainscreen/jxgui4_0_storyboard_controls.ini", DRAW_MODE_CONTROLS)
    write_file(out, "mainscreen/CImportWindow.ini", import_window())
    write_file(out, "mainscreen/CVipSelector.ini", movie_selector())
    write_file(out, "jxgui4_0_vip_card.bmp", movie_card(False).bmp_bytes())
    write_file(out, "jxgui4_0_vip_card_down.bmp", movie_card(True).bmp_bytes())


if __name__ == "__main__":
    main()
