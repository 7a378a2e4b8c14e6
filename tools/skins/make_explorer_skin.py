#!/usr/bin/env python3
"""Writes the media explorer's skins below data/Bitmaps/jxgui.4.0/explorer/:
the control templates of that folder (those of jxgui4_0_controls.ini, their
pictures in the folder above) and the explorer window's own skin
CExplorerV3MainWin.ini.

Run from anywhere:  python3 tools/skins/make_explorer_skin.py
The output is committed; it is the same on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_arranger_skins import mainscreen_control_templates  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0",
                   "explorer")

WIDTH, HEIGHT = 560, 380
MARGIN = 6
ROW_TOP, ROW_BOTTOM = 6, 28
LISTS_TOP = 34
TREE_RIGHT = 186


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


def write_file(name, text):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n", encoding="utf-8") as f:
        f.write(text)


def control_templates():
    lines = mainscreen_control_templates().split("\n")
    heading = ["; Control templates of the media explorer's skins: those of jxgui4_0_controls.ini",
               "; with their pictures in the folder above.  Written by tools/skins/make_explorer_skin.py."]
    return "\n".join(heading + lines[2:])


def main():
    write_file("jxgui4_0_controls.ini", control_templates())
    write_file("CExplorerV3MainWin.ini", main_window())
    return 0


if __name__ == "__main__":
    sys.exit(main())
