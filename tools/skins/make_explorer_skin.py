#!/usr/bin/env python3
"""Writes the media explorer's skins below data/Bitmaps/jxgui.4.0/explorer/:
the control templates of that folder (those of jxgui4_0_controls.ini, their
pictures in the folder above), the explorer window's own skin
CExplorerV3MainWin.ini, and the skins of the explorer on the main screen:
its window CExplorerLayoutWindowFotos.ini and its tool bar of location
buttons ToolBar.ini; and, below data/Bitmaps/jxgui.4.0/vcr/, the explorer
panel of the TV and video recorder window: CExplorerV3MainWin_VCR.ini with
its import and effects tool bars ToolBarImport.ini and ToolBarEffects.ini.

Run from anywhere:  python3 tools/skins/make_explorer_skin.py
The output is committed; it is the same on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skins import mainscreen_control_templates  # noqa: E402
from explorer_icon_strips import icon_strip_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0",
                   "explorer")

WIDTH, HEIGHT = 800, 420
MARGIN = 6
ROW_TOP, ROW_BOTTOM = 6, 28
LISTS_TOP = 34
TREE_RIGHT = 256


def control(name, kind, template, rect, style, text=None):
    lines = ["[%s]" % name, "type = %s" % kind, "create = create", "template = %s" % template,
             "position = %d, %d, %d, %d" % rect, "style = %s" % style]
    if text:
        lines.append("text = %s" % text)
    return "\n".join(lines) + "\n\n"


BUTTON_STYLE = "WS_CHILD | WS_VISIBLE"
COMBO_STYLE = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS"
LIST_STYLE = "WS_CHILD | WS_VISIBLE | WS_TABSTOP"


def main_window():
    text = """\
; Skin of the media explorer's window.  Written by tools/skins/make_explorer_skin.py.
; A row of browse buttons (back, forward, up) and the drive, path and view
; boxes over two file lists: the folder tree at the left, the folder's files
; beside it. The path box and the file list take the window's width, both
; lists its height. The lists are the window's custom controls (type unknown):
; the explorer's configuration makes one file list for every name that holds
; IDC_JXTLC and gives it the look of the named tree-list template.

[dialog]
name = CExplorerV3MainWin
template = JXGUIDialog
position = 0, 0, %d, %d
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

""" % (WIDTH, HEIGHT)
    right = WIDTH - MARGIN
    text += control("IDC_BTN_EXPBROWSEPREV", "CJX_UniButton", "JXGUIButton", (MARGIN, ROW_TOP, 62, ROW_BOTTOM),
                    BUTTON_STYLE, "Back")
    text += control("IDC_BTN_EXPBROWSENEXT", "CJX_UniButton", "JXGUIButton", (66, ROW_TOP, 130, ROW_BOTTOM),
                    BUTTON_STYLE, "Forward")
    text += control("IDC_BTN_EXPBROWSEUP", "CJX_UniButton", "JXGUIButton", (134, ROW_TOP, 176, ROW_BOTTOM),
                    BUTTON_STYLE, "Up")
    text += control("IDC_CBB_EXPDRIVE", "CJX_ComboBox", "JXGUIComboBox", (182, ROW_TOP, 282, ROW_BOTTOM),
                    COMBO_STYLE)
    text += control("IDC_CBB_EXPPATH", "CJX_ComboBox", "JXGUIComboBox", (288, ROW_TOP, right - 106, ROW_BOTTOM),
                    COMBO_STYLE)
    text += control("IDC_CBB_EXPOPTIONS", "CJX_ComboBox", "JXGUIComboBox", (right - 100, ROW_TOP, right, ROW_BOTTOM),
                    COMBO_STYLE)
    text += control("IDC_JXTLC2", "unknown", "JXGUITreeList", (MARGIN, LISTS_TOP, TREE_RIGHT, HEIGHT - MARGIN),
                    LIST_STYLE)
    text += control("IDC_JXTLC1", "unknown", "JXGUITreeList",
                    (TREE_RIGHT + MARGIN, LISTS_TOP, right, HEIGHT - MARGIN), LIST_STYLE)
    text += """\
; The path box and the file list grow with the window, the view box keeps to
; its right edge, both lists reach its bottom.
[ALIGNMENT1]
path = IDC_CBB_EXPPATH, 0, 0, 0, JXGUI_RIGHT, 0, JXGUI_SIZEX, 0, 0, %d, 0
options = IDC_CBB_EXPOPTIONS, 0, 0, 0, JXGUI_RIGHT, 0, 0, 0, 0, %d, 0
tree = IDC_JXTLC2, 0, JXGUI_LEFT, JXGUI_TOP, JXGUI_LEFT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, %d, %d, %d, %d
files = IDC_JXTLC1, 0, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, %d, %d, %d, %d
""" % (MARGIN + 106, MARGIN, -MARGIN, -LISTS_TOP, -TREE_RIGHT, MARGIN, -(TREE_RIGHT + MARGIN), -LISTS_TOP, MARGIN,
       MARGIN)
    return text


# The explorer on the main screen: the location buttons in a column at the
# left, the file list beside them.
FOTOS_WIDTH, FOTOS_HEIGHT = 560, 380
TOOLBAR_WIDTH = 136
BUTTON_HEIGHT = 22
BUTTON_STEP = 24
SCROLLBAR_WIDTH = 16
# The tool bar's buttons, top to bottom: control name and caption.
LOCATION_BUTTONS = (
    ("IDC_BUTTON_MYOWN", "Projects"),
    ("IDC_BUTTON_OWN_PICTURES", "Photos"),
    ("IDC_BUTTON_OWN_MUSIC", "Music"),
    ("IDC_BUTTON_OWN_VIDEOS", "Movies"),
    ("IDC_VIDEOFX", "Effects"),
    ("IDC_BUTTON_TRANSITION", "Trans. FX"),
    ("IDC_STYLEFX", "Movie Show Styles"),
    ("IDC_BUTTON_FRAMES", "Borders"),
    ("IDC_RECORDS", "Recordings"),
    ("IDC_RECORDS_TV", "TV / Recorder"),
    ("IDC_BUTTON_CDROM", "CD/DVD"),
    ("IDC_BUTTON_DATABASE", "Database"),
    ("IDC_BUTTON_DOWNLOADS", "Downloads"),
    ("IDC_BUTTON_ONLINE_ALBUM", "Online Album"),
)


def bars_and_list_window(width, height, path_left, extra, bars, bar_words, browse=True):
    """The browse row (back, forward, up, the extra buttons, the path and view
    boxes; without `browse` only the extra buttons and the view box) over tool
    bars of location buttons in one place at the left and the file list beside
    them, with their alignment."""
    right = width - MARGIN
    list_left = MARGIN + TOOLBAR_WIDTH + MARGIN
    text = ""
    if browse:
        text += control("IDC_BTN_EXPBROWSEPREV", "CJX_UniButton", "JXGUIButton", (MARGIN, ROW_TOP, 62, ROW_BOTTOM),
                        BUTTON_STYLE, "Back")
        text += control("IDC_BTN_EXPBROWSENEXT", "CJX_UniButton", "JXGUIButton", (66, ROW_TOP, 130, ROW_BOTTOM),
                        BUTTON_STYLE, "Forward")
        text += control("IDC_BTN_EXPBROWSEUP", "CJX_UniButton", "JXGUIButton", (134, ROW_TOP, 176, ROW_BOTTOM),
                        BUTTON_STYLE, "Up")
    text += extra
    if browse:
        text += control("IDC_CBB_EXPPATH", "CJX_ComboBox", "JXGUIComboBox",
                        (path_left, ROW_TOP, right - 106, ROW_BOTTOM), COMBO_STYLE)
    text += control("IDC_CBB_EXPOPTIONS", "CJX_ComboBox", "JXGUIComboBox", (right - 100, ROW_TOP, right, ROW_BOTTOM),
                    COMBO_STYLE)
    for name in bars:
        text += control(name, "unknown", "JXGUIDialog",
                        (MARGIN, LISTS_TOP, MARGIN + TOOLBAR_WIDTH, height - MARGIN), LIST_STYLE)
    text += control("IDC_JXTLC1", "unknown", "JXGUITreeList", (list_left, LISTS_TOP, right, height - MARGIN),
                    LIST_STYLE)
    if browse:
        text += """\
; The path box and the file list grow with the window, the view box keeps to
; its right edge, %s and the list reach its bottom.
[ALIGNMENT1]
path = IDC_CBB_EXPPATH, 0, 0, 0, JXGUI_RIGHT, 0, JXGUI_SIZEX, 0, 0, %d, 0
""" % (bar_words, MARGIN + 106)
    else:
        text += """\
; The file list grows with the window, the view box keeps to its right edge,
; %s and the list reach its bottom.
[ALIGNMENT1]
""" % bar_words
    text += "options = IDC_CBB_EXPOPTIONS, 0, 0, 0, JXGUI_RIGHT, 0, 0, 0, 0, %d, 0\n" % MARGIN
    for name in bars:
        key = "toolbar" if name == "IDC_TOOLBAR_RIDER" else name[len("IDC_TOOLBAR_"):].lower()
        text += ("%s = %s, 0, JXGUI_LEFT, JXGUI_TOP, JXGUI_LEFT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, %d, %d, %d, %d\n"
                 % (key, name, -MARGIN, -LISTS_TOP, -(MARGIN + TOOLBAR_WIDTH), MARGIN))
    text += ("files = IDC_JXTLC1, 0, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, "
             "%d, %d, %d, %d\n" % (-list_left, -LISTS_TOP, MARGIN, MARGIN))
    return text


def fotos_window():
    text = """\
; Skin of the media explorer on the main screen.  Written by
; tools/skins/make_explorer_skin.py.
; The browse row (back, forward, up, the path and view boxes) over the tool
; bar of location buttons (its own skin ToolBar.ini, the custom control
; IDC_TOOLBAR_RIDER) and the file list beside it. The path box and the list
; take the window's width, the tool bar and the list its height.

[dialog]
name = CExplorerLayoutWindowFotos
template = JXGUIDialog
position = 0, 0, %d, %d
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

""" % (FOTOS_WIDTH, FOTOS_HEIGHT)
    return text + bars_and_list_window(FOTOS_WIDTH, FOTOS_HEIGHT, 182, "", ("IDC_TOOLBAR_RIDER",), "the tool bar")


def tool_bar(buttons=LOCATION_BUTTONS, name="ToolBar", chained=False):
    height = BUTTON_STEP * len(buttons)
    width = TOOLBAR_WIDTH
    text = """\
; The explorer's tool bar of location buttons.  Written by
; tools/skins/make_explorer_skin.py.
; One button per location, top to bottom; the scroll bar at the right edge
; stays where it is while the buttons scroll.

[dialog]
name = %s
template = JXGUIDialog
position = 0, 0, %d, %d
controlTemplateFile = jxgui4_0_controls.ini
buttonStandardTemplate = JXGUIButton
dialogIniFlags = JXBDD_FLAG_NONE

""" % (name, width, height)
    button_right = width - SCROLLBAR_WIDTH - 2
    for index, (button, caption) in enumerate(buttons):
        top = index * BUTTON_STEP
        text += control(button, "CJX_UniButton", "JXGUIButton", (0, top, button_right, top + BUTTON_HEIGHT),
                        BUTTON_STYLE, caption)
    text += control("IDC_SCROLLBAR_BACK_FORWARD", "CJX_ScrollBar", "JXGUIScrollBarVertical",
                    (width - SCROLLBAR_WIDTH, 0, width, height), "WS_CHILD | WS_VISIBLE | SBS_VERT")
    if chained:
        # The buttons hang one below the other from the first, which keeps to
        # the top of the sheet they scroll on: the order is the layout's, and
        # a moved button keeps its place when the layout is saved.  The rules
        # are laid out in the order of their keys, so the keys count down
        # the chain.
        text += "[ALIGNMENT1]\n"
        # A rule's margin is taken off the edge it keeps to: below it by the gap.
        gap = BUTTON_HEIGHT - BUTTON_STEP
        previous = "0"
        for index, (button, _caption) in enumerate(buttons):
            if index == 0:
                text += "button%02d = %s, 0, JXGUI_LEFT, JXGUI_TOP, 0, 0, 0, 0, 0, 0, 0\n" % (index, button)
            else:
                text += "button%02d = %s, %s, JXGUI_LEFT, JXGUI_BOTTOM, 0, 0, 0, 0, %d, 0, 0\n" % (
                    index, button, previous, gap)
            previous = button
        text += "\n"
    return text.rstrip("\n") + "\n"


# The explorer panel of the TV and video recorder window: a row with the
# folders button and the view box over the location tool bars (import and
# effects, one at a time, in the same place) and the file list beside them.
# The window goes back, forward and up and shows the path in its own row
# above the panel.
VCR_OUT = os.path.join(os.path.dirname(OUT), "vcr")
VCR_WIDTH, VCR_HEIGHT = 720, 460
IMPORT_BUTTONS = (
    ("IDC_BUTTON_DRIVES", "Drives"),
    ("IDC_BUTTON_MYOWN", "My projects"),
    ("IDC_RECORDS", "Recordings"),
    ("IDC_BUTTON_TAKES", "Takes"),
    ("IDC_BUTTON_OWN_VIDEOS", "Movies"),
    ("IDC_BUTTON_OWN_PICTURES", "My pictures"),
    ("IDC_BUTTON_OWN_MUSIC", "My music"),
    ("IDC_BUTTON_DATABASE", "Database"),
    ("IDC_BUTTON_DOWNLOADS", "Downloads"),
    ("IDC_BUTTON_ONLINE_ALBUM", "Online Album"),
)
EFFECTS_BUTTONS = (
    ("IDC_TITLE", "Titles"),
    ("IDC_BUTTON_TRANSITION", "Trans. FX"),
    ("IDC_VIDEOFX", "Effects"),
    ("IDC_STYLEFX", "Movie Show Styles"),
    ("IDC_AUDIOFX", "Audio FX"),
    ("IDC_SYNTH", "Synthesizer"),
    ("IDC_VISUALS", "Visuals"),
    ("IDC_BUTTON_FRAMES", "Borders"),
)


def vcr_window():
    text = """\
; Skin of the explorer panel of the TV and video recorder window.  Written by
; tools/skins/make_explorer_skin.py.
; A row with the folders button and the view box over the import and effects
; tool bars of location buttons (their own skins ToolBarImport.ini and
; ToolBarEffects.ini, custom controls in the same place, one shown at a time)
; and the file list beside them. The window's own row above the panel goes
; back, forward and up and shows the path, so the panel has no browse buttons
; or path box of its own.

[dialog]
name = CExplorerV3MainWin_VCR
template = JXGUIDialog
position = 0, 0, %d, %d
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[initialization]
browseControlsDistance = 5
toolbarMargins = 0, 5, 0, 5
iconExpansion = 0, 0

""" % (VCR_WIDTH, VCR_HEIGHT)
    folders = control("IDC_BTN_EXPDIRECTORIES", "CJX_UniButton", "JXGUIToggleButton",
                      (MARGIN, ROW_TOP, MARGIN + 70, ROW_BOTTOM), BUTTON_STYLE + " | BS_AUTOCHECKBOX | BS_PUSHLIKE",
                      "Folders")
    list_left = MARGIN + TOOLBAR_WIDTH + MARGIN
    helper = control("IDC_STC_EXPALIGNMENTHELPER", "CJX_Static", "JXGUIRequesterText",
                     (list_left, LISTS_TOP, list_left + 1, VCR_HEIGHT - MARGIN), "WS_CHILD")
    text += bars_and_list_window(VCR_WIDTH, VCR_HEIGHT, 256, folders + helper,
                                 ("IDC_TOOLBAR_IMPORT", "IDC_TOOLBAR_EFFECTS"), "the tool bars", browse=False)
    return text + """\
; The alignment helper (never shown) starts at the file list's left edge and
; is as wide as the browse area's shown control (the file list or a tool bar)
; and the gap after it (browseControlsDistance); nothing shown, it has no width.
helper = IDC_STC_EXPALIGNMENTHELPER, IDC_JXTLC1, JXGUI_LEFT, JXGUI_TOP, JXGUI_LEFT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, 0, 0, 0, 0
"""


def write_file(name, text, out=None):
    path = os.path.join(out or OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n", encoding="utf-8") as f:
        f.write(text)


def toggle_button_template(lines):
    """JXGUIButton as a button that stays down until pressed again (the
    recorder panel's folders button)."""
    out, inside = ["", "; A button that stays down until it is pressed again.", "[JXGUIToggleButton]"], False
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            if inside:
                break
            inside = stripped == "[JXGUIButton]"
            continue
        if not inside or stripped.startswith(";"):
            continue
        if stripped.startswith("flags = "):
            line = line.rstrip() + " | JXB_STATUS"
        out.append(line)
    while out and not out[-1].strip():
        out.pop()
    return out + [""]


def control_templates():
    lines = mainscreen_control_templates().split("\n")
    heading = ["; Control templates of the media explorer's skins: those of jxgui4_0_controls.ini",
               "; with their pictures in the folder above.  Written by tools/skins/make_explorer_skin.py."]
    body = lines[2:]
    while body and not body[-1].strip():
        body.pop()
    return "\n".join(heading + body + toggle_button_template(body))


def main():
    write_file("jxgui4_0_controls.ini", control_templates())
    write_file("CExplorerV3MainWin.ini", main_window())
    write_file("CExplorerLayoutWindowFotos.ini", fotos_window())
    write_file("ToolBar.ini", tool_bar())
    write_file("jxgui4_0_controls.ini", control_templates(), VCR_OUT)
    write_file("CExplorerV3MainWin_VCR.ini", vcr_window(), VCR_OUT)
    write_file("ToolBar.ini", tool_bar(), VCR_OUT)
    write_file("ToolBarImport.ini", tool_bar(IMPORT_BUTTONS, "ToolBarImport", chained=True), VCR_OUT)
    write_file("ToolBarEffects.ini", tool_bar(EFFECTS_BUTTONS, "ToolBarEffects", chained=True), VCR_OUT)
    # The recorder panel's image strips of 152 x 114 and 70 x 70 cells.
    for name, width, height in (("RecorderImages7102.png", 152, 114), ("RecorderImages7103.png", 70, 70)):
        with open(os.path.join(VCR_OUT, name), "wb") as f:
            f.write(icon_strip_png(width, height))
    return 0


if __name__ == "__main__":
    sys.exit(main())
