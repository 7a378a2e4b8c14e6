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
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE
"""


def write_file(name, text):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def mainscreen_control_templates():
    """The skin's control templates for the skins below mainscreen/: the same
    templates, their pictures taken from the folder above."""
    with open(os.path.join(OUT, "jxgui4_0_controls.ini"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    out = ["; Control templates of the main-screen skins: those of jxgui4_0_controls.ini with",
           "; their pictures in the folder above.  Written by tools/skins/make_arranger_skins.py.", ""]
    section = ""
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            section = stripped
        if section == "" and (line.startswith(";") or not stripped):
            continue  # the original's own heading
        if section == "[general]" and "=" in line and stripped.lower().startswith("dib"):
            key, value = line.split("=", 1)
            line = "%s= ../%s" % (key, value.strip())
        elif "=" in line and line.split("=", 1)[0].strip().endswith(".path"):
            key, value = line.split("=", 1)
            line = "%s= ../%s" % (key, value.strip())
        out.append(line)
    return "\n".join(out) + "\n"


def main():
    write_file("mainscreen/jxgui4_0_controls.ini", mainscreen_control_templates())
    write_file("mainscreen/CArrangerDrawModeWindow.ini",
               DRAW_MODE_WINDOW % {"what": "timeline", "name": "CArrangerDrawModeWindow"})
    write_file("mainscreen/CStoryBoardDrawModeWindow.ini",
               DRAW_MODE_WINDOW % {"what": "storyboard", "name": "CStoryBoardDrawModeWindow"})
    return 0


if __name__ == "__main__":
    sys.exit(main())
