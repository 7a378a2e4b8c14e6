#!/usr/bin/env python3
"""Writes the skins of the programme guide's dialogs below
data/Bitmaps/jxgui.4.0/vcr/: CEPGDlg.ini (the timer dialog),
CEPGManualEditDlg.ini (a planned recording by hand), CEPGExtendedInfoDlg.ini
(a programme's details), CEPGSettingsDlg.ini (the guide's settings) and
CEPGOverViewSearch.ini (the search page and tip list) and
CEPGOverViewProgramm.ini (the programme grid page) and CEPGOverView.ini
(the guide's main window), in the looks of the
folder's jxgui4_0_controls.ini.  The item looks of their lists come from
jxgui4_0_epg_controls.ini (tools/skins/make_guide_skin.py).

The grid page places its channel list and its programme grid where its skin
puts "IDC_EPG_CHANNELLIST" and "IDC_EPG_PROGRAMM_PLACEHOLDER", inside the
page's 4-pixel frame.  The grid's frame is the template JXGUIEPGProgrammGrid
of jxgui4_0_epg_grid.ini: the column header band, the scroll column and row
with their arrow buttons around the list area, cut from the template file's
two state pictures jxgui4_0_epg_grid_standard.bmp and
jxgui4_0_epg_grid_pressed.bmp (the pressed frame in the accent colour).

Run from anywhere:  python3 tools/skins/make_guide_dialog_skins.py
The output is committed; it is the same on every run.
"""
import os
import sys

from make_skins import ACCENT, CAPTION_BAND, FACE_BOTTOM, FACE_TOP, FRAME_DARK, FRAME_LIGHT, Picture, write_file
from make_skins import TEXT as TEXT_COLOUR

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0", "vcr")

BUTTON = ("CJX_UniButton", "JXGUIButton")
TEXT = ("CJX_Static", "JXGUIRequesterText")
CHECK = ("CJX_UniButton", "JXGUICheckBox")

TIMER = [("IDC_TITLE_CAPTION",) + TEXT, ("IDC_EPG_CHANNEL",) + TEXT, ("IDC_EPG_CHANNEL_LIST",) + BUTTON,
         ("IDC_EPG_RECORD",) + BUTTON, ("IDC_EPG_MORE_INFO",) + BUTTON, ("IDC_EPG_UPDATE_DATA",) + BUTTON,
         ("IDC_EPG_MANUAL",) + BUTTON, ("IDC_EPG_REMOVE",) + BUTTON, ("IDC_EPG_EDIT",) + BUTTON,
         ("IDC_EPG_RECORD_LIST_TITLE",) + TEXT, ("IDC_EPG_PROGRESS_TEXT",) + TEXT, ("IDOK",) + BUTTON,
         ("IDCANCEL",) + BUTTON, ("IDC_EPG_HELP",) + BUTTON] + \
        [("IDC_EPG_DAY%d" % day,) + BUTTON for day in range(7)]

MANUAL = [("IDC_TITLE_CAPTION",) + TEXT, ("IDOK",) + BUTTON, ("IDCANCEL",) + BUTTON,
          ("IDC_SS_START",) + BUTTON, ("IDC_SS_END",) + BUTTON, ("IDC_MANUAL_FOLDER",) + BUTTON,
          ("IDC_MANUAL_NEXT",) + BUTTON, ("IDC_MANUAL_PREVIOUS",) + BUTTON]

DETAILS = [("IDC_TITLE_CAPTION",) + TEXT, ("IDC_EPGINFO_RECORD",) + BUTTON, ("IDCANCEL",) + BUTTON,
           ("IDC_EPGINFO_HELP",) + BUTTON]

SETTINGS = [("IDC_TITLE_CAPTION",) + TEXT, ("IDOK",) + BUTTON, ("IDCANCEL",) + BUTTON,
            ("IDC_EPGSETTINGS_HELP",) + BUTTON, ("IDC_EPG_DELETE_DATA",) + CHECK,
            ("IDC_EPG_SHOW_PICTURES",) + CHECK, ("IDC_EPG_SYNCHRONIZED",) + CHECK]

SEARCH = [("IDC_EPG_SEARCH_START",) + BUTTON, ("IDC_EPG_SEARCH_MORE_INFO",) + BUTTON, ("IDOK",) + BUTTON,
          ("IDC_EPG_SEARCH_HELP",) + BUTTON, ("IDC_EPG_SEARCH_LABEL",) + TEXT]

GRID = [("IDC_EPG_DAYS", "CJX_ComboBox", "JXGUIComboBox"), ("IDC_EPG_DAY_TIMES", "CJX_ComboBox", "JXGUIComboBox")]

# The grid page is 780 x 488 pixels (its template's 520 x 300 dialog units);
# the page's ground keeps a frame of 4 pixels, the two selectors stand in the
# row from y 6 to 28.  Below them, 4 pixels inside the frame: the channel
# list at the left, the grid beside it to the frame's right and bottom.
PAGE_W, PAGE_H, PAGE_FRAME, GAP = 780, 488, 4, 4
PLACES_TOP = 34
CHANNEL_LIST = (PAGE_FRAME + GAP, PLACES_TOP, PAGE_FRAME + GAP + 114, PAGE_H - PAGE_FRAME - GAP)
PROGRAMME_GRID = (CHANNEL_LIST[2] + 6, PLACES_TOP, PAGE_W - PAGE_FRAME - GAP, PAGE_H - PAGE_FRAME - GAP)
GRID_PLACES = [("IDC_EPG_CHANNELLIST", "JXGUITreeList", CHANNEL_LIST),
               ("IDC_EPG_PROGRAMM_PLACEHOLDER", "JXGUIEPGProgrammGrid", PROGRAMME_GRID)]

# The grid's frame picture, 120 x 120: a sunken edge of 2 pixels, the column
# header band (as high as the guide's header cells) above the list area, the
# scroll column at the right and the scroll row below, 16 pixels each, with
# their arrow buttons.  The edges, the header band, the scroll column and
# row and their arrow buttons are the picture's unscaled borders: the grid
# stretches only the grooves between the buttons and the list area, so
# every button stands once, at its end of its bar.
FRAME_SIZE, EDGE, BAR, HEADER_H = 120, 2, 16, 32
LIST = (EDGE, EDGE + HEADER_H, FRAME_SIZE - EDGE - BAR, FRAME_SIZE - EDGE - BAR)
GRID_PARTS = [
    ("placement", (0, 0, FRAME_SIZE, FRAME_SIZE)),
    ("borders", (EDGE + BAR, EDGE + HEADER_H + BAR, EDGE + 2 * BAR, EDGE + 2 * BAR)),
    ("treelist", LIST),
    ("header", (EDGE, EDGE, LIST[2], LIST[1])),
    ("vscroll", (LIST[2], LIST[1] + BAR, LIST[2] + BAR, LIST[3] - BAR)),
    ("faderup", (LIST[2], LIST[1], LIST[2] + BAR, LIST[1] + BAR)),
    ("faderdown", (LIST[2], LIST[3] - BAR, LIST[2] + BAR, LIST[3])),
    ("hscroll", (LIST[0] + BAR, LIST[3], LIST[2] - BAR, LIST[3] + BAR)),
    ("faderleft", (LIST[0], LIST[3], LIST[0] + BAR, LIST[3] + BAR)),
    ("faderright", (LIST[2] - BAR, LIST[3], LIST[2], LIST[3] + BAR)),
]
PROGRAMME_GROUND = (40, 44, 54)  # program_bgrcolor of jxgui4_0_epg_controls.ini
HEADER_FACE = ((88, 96, 114), (56, 62, 76))

OVERVIEW = [("IDC_TITLE_CAPTION",) + TEXT, ("IDC_EPG_OVERVIEW_PROGRAM",) + BUTTON,
            ("IDC_EPG_OVERVIEW_SEARCH",) + BUTTON, ("IDC_EPG_OVERVIEW_TIPS",) + BUTTON,
            ("IDC_EPG_OVERVIEW_SETUP",) + BUTTON, ("IDC_EPG_OVERVIEW_CLOSE",) + BUTTON,
            ("IDC_EPG_OVERVIEW_HELP",) + BUTTON, ("IDC_EPG_STC_PROGRESS",) + TEXT, ("IDC_EPG_STC_PERCENT",) + TEXT]


# The dialogs with a title of their own show the message box's caption band
# (no platform frame above it; the band drags the window); the pages shown
# inside the guide's window keep the plain dialog ground.
CAPTIONED = ("CEPGDlg", "CEPGManualEditDlg", "CEPGExtendedInfoDlg", "CEPGSettingsDlg", "CEPGOverView")


def rect(r):
    return "%d, %d, %d, %d" % r


def skin(title, name, controls):
    template = "JXGUIRequesterDialog" if name in CAPTIONED else "JXGUIDialog"
    extra = "dialogControlTemplateFile = vcr/jxgui4_0_epg_grid.ini\n" if name == "CEPGOverViewProgramm" else ""
    parts = ["; Skin of the %s.  Written by tools/skins/make_guide_dialog_skins.py.\n" % title,
             "[dialog]\nname = %s\ntemplate = %s\n"
             "controlTemplateFile = jxgui4_0_controls.ini\n%sdialogIniFlags = JXBDD_FLAG_NONE\n"
             % (name, template, extra)]
    for control, kind, look in controls:
        parts.append("[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n" % (control, kind, look))
    if name == "CEPGOverViewProgramm":
        for control, look, place in GRID_PLACES:
            parts.append("[%s]\ntype = unknown\ncreate = subclass\ntemplate = %s\nposition = %s\n"
                         % (control, look, rect(place)))
    return "\n".join(parts)


def arrow(pic, part, direction):
    """A small arrow of the text colour in the middle of a button."""
    left, top, right, bottom = part
    cx, cy = (left + right) // 2, (top + bottom) // 2
    for k in range(4):
        if direction == "up":
            pic.fill(cx - k, cy - 2 + k, cx + k + 1, cy - 1 + k, TEXT_COLOUR)
        elif direction == "down":
            pic.fill(cx - k, cy + 1 - k, cx + k + 1, cy + 2 - k, TEXT_COLOUR)
        elif direction == "left":
            pic.fill(cx - 2 + k, cy - k, cx - 1 + k, cy + k + 1, TEXT_COLOUR)
        else:
            pic.fill(cx + 1 - k, cy - k, cx + 2 - k, cy + k + 1, TEXT_COLOUR)


def grid_frame(pressed):
    """The programme grid's frame picture; pressed, its edge takes the accent."""
    parts = dict(GRID_PARTS)
    pic = Picture(FRAME_SIZE, FRAME_SIZE, PROGRAMME_GROUND)
    outer = (ACCENT, ACCENT) if pressed else (FRAME_DARK, FRAME_LIGHT)
    pic.frame(0, 0, FRAME_SIZE, FRAME_SIZE, outer[0], outer[1])
    pic.frame(1, 1, FRAME_SIZE - 1, FRAME_SIZE - 1, FRAME_DARK, FRAME_DARK)
    left, top, right, bottom = parts["header"]
    pic.gradient(left, top, right, bottom, HEADER_FACE[0], HEADER_FACE[1])
    # The cap above the scroll column, the grooves and the corner between the bars.
    inner = FRAME_SIZE - EDGE
    pic.fill(LIST[2], EDGE, inner, LIST[1], CAPTION_BAND)
    pic.fill(LIST[2], LIST[1], inner, inner, CAPTION_BAND)
    pic.fill(EDGE, LIST[3], inner, inner, CAPTION_BAND)
    for name, direction in (("faderup", "up"), ("faderdown", "down"), ("faderleft", "left"),
                            ("faderright", "right")):
        left, top, right, bottom = parts[name]
        pic.gradient(left, top, right, bottom, FACE_TOP, FACE_BOTTOM)
        pic.frame(left, top, right, bottom, FRAME_LIGHT, FRAME_DARK)
        arrow(pic, parts[name], direction)
    return pic


def grid_template_file():
    # The grid page's skin names this file from the skin folder above, so
    # its pictures are named from there too.
    lines = ["; The programme grid's frame for the guide's grid page.  Written by",
             "; tools/skins/make_guide_dialog_skins.py.", "",
             "[general]", "dibStandard = vcr/jxgui4_0_epg_grid_standard.bmp",
             "dibPressed = vcr/jxgui4_0_epg_grid_pressed.bmp", "",
             "[JXGUIEPGProgrammGrid]"]
    lines += ["%s = %s" % (key, rect(r)) for key, r in GRID_PARTS]
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    for file, title, name, controls in (("CEPGDlg.ini", "programme guide's timer dialog", "CEPGDlg", TIMER),
                                        ("CEPGManualEditDlg.ini", "manual recording entry", "CEPGManualEditDlg",
                                         MANUAL),
                                        ("CEPGExtendedInfoDlg.ini", "programme details", "CEPGExtendedInfoDlg",
                                         DETAILS),
                                        ("CEPGSettingsDlg.ini", "guide settings", "CEPGSettingsDlg", SETTINGS),
                                        ("CEPGOverViewSearch.ini", "guide's search page", "CEPGOverViewSearch",
                                         SEARCH),
                                        ("CEPGOverViewProgramm.ini", "guide's programme grid", "CEPGOverViewProgramm",
                                         GRID),
                                        ("CEPGOverView.ini", "guide's main window", "CEPGOverView", OVERVIEW)):
        with open(os.path.join(OUT, file), "w", newline="\n", encoding="utf-8") as f:
            f.write(skin(title, name, controls))
    write_file(OUT, "jxgui4_0_epg_grid.ini", grid_template_file())
    write_file(OUT, "jxgui4_0_epg_grid_standard.bmp", grid_frame(False).bmp_bytes())
    write_file(OUT, "jxgui4_0_epg_grid_pressed.bmp", grid_frame(True).bmp_bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
