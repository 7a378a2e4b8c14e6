#!/usr/bin/env python3
"""Writes the skins of the arranger's windows: the draw-mode windows of the
main screen (below mainscreen/) and the object dialogs.

Run from the repository root:  python3 tools/skins/make_arranger_skins.py
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

DRAW_MODE_WINDOW = """\
; Skin of the %(what)s draw-mode window.  Written by tools/skins/make_arranger_skins.py.
; The window lies over the whole view; the tracks are painted into it.

[dialog]
name = %(name)s
template = JXGUIDialog
position = 0, 0, 640, 360
controlTemplateFile = ../jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE
"""


def write_file(name, text):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main():
    write_file("mainscreen/CArrangerDrawModeWindow.ini",
               DRAW_MODE_WINDOW % {"what": "timeline", "name": "CArrangerDrawModeWindow"})
    write_file("mainscreen/CStoryBoardDrawModeWindow.ini",
               DRAW_MODE_WINDOW % {"what": "storyboard", "name": "CStoryBoardDrawModeWindow"})
    return 0


if __name__ == "__main__":
    sys.exit(main())
