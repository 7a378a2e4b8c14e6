#!/usr/bin/env python3
"""Writes the skins of the arranger's windows: the draw-mode windows of the
main screen (below mainscreen/) and the object dialogs.

Run from the repository root:  python3 tools/skins/make_arranger_skins.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skins import (ACCENT, DIALOG_BACK, DISABLED_FACE, FACE_BOTTOM, FACE_TOP, FRAME_DARK,  # noqa: E402
                        FRAME_LIGHT, TEXT, Picture)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

DRAW_MODE_WINDOW = """\
; Skin of the %(what)s draw-mode window.  Written by tools/skins/make_arranger_skins.py.
; The window lies over the whole view; the tracks are painted into it. The
; mode buttons in the frame's top strip switch the movie to its timeline, its
; storyboard or its scene overview.

[dialog]
name = %(name)s
template = JXGUIDialog
position = 0, 0, 640, 360
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE
""" + "".join("""
[%s]
type = CJX_UniButton
create = create
template = JXGUIButton
position = %d, 3, %d, 25
style = WS_CHILD | WS_VISIBLE
text = %s
""" % (name, left, left + 84, text) for name, left, text in (
    ("ID_DRAWMODE_ARRANGER", 8, "Timeline"),
    ("ID_DRAWMODE_STORYBOARD", 96, "Storyboard"),
    ("ID_DRAWMODE_MLSTORYBOARD", 184, "Overview")))


ARRANGER_CONTROLS = """\
; Control templates of the arranger's dialogs.  Written by tools/skins/make_arranger_skins.py.

[general]
dib0 = jxgui4_0_hfader_track.bmp
dib1 = jxgui4_0_hfader_thumb.bmp
dib2 = jxgui4_0_hfader_thumb_default.bmp
dib3 = jxgui4_0_hfader_thumb_disabled.bmp

; A fader lying on its side: the track stretches along the control.
[JXGUIFaderHorizontal]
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

OBJECT_LENGTH_DIALOG = """\
; Skin of the object length dialog.  Written by tools/skins/make_arranger_skins.py.

[dialog]
name = CObjectLengthDlg
text = Current photo display time
template = JXGUIRequesterDialog
position = 0, 0, 426, 126
controlTemplateFile = jxgui4_0_controls.ini
dialogControlTemplateFile = jxgui4_0_arranger_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[IDC_EDIT_OBJECT_LENGTH]
type = CJX_Edit
create = subclass
template = JXGUIEditFramed
position = 16, 44, 124, 66
style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL

[IDC_STATIC_UNIT]
type = CJX_Static
create = subclass
template = JXGUIRequesterText
position = 130, 48, 146, 64

[IDC_SLIDER_LENGTH]
type = CJX_Fader
create = subclass
template = JXGUIFaderHorizontal
position = 156, 40, 410, 68
style = WS_CHILD | WS_VISIBLE | WS_TABSTOP

[IDOK]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 150, 88, 230, 110

[IDC_APPLY_TO_ALL]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 240, 88, 320, 110

[IDCANCEL]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 330, 88, 410, 110
"""


AUDIO_VIDEO_OFFSET_DIALOG = """\
; Skin of the audio/video offset dialog.  Written by tools/skins/make_arranger_skins.py.

[dialog]
name = CAudioVideoOffset
text = Audio video offset
template = JXGUIRequesterDialog
position = 0, 0, 472, 148
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[IDC_AV_OFFSET]
type = CJX_Edit
create = subclass
template = JXGUIEditFramed
position = 192, 42, 280, 62
style = WS_CHILD | WS_VISIBLE | ES_READONLY | ES_CENTER

[IDC_AV_BACK5]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 16, 40, 96, 62

[IDC_AV_BACK1]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 104, 40, 184, 62

[IDC_AV_FORWARD1]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 288, 40, 368, 62

[IDC_AV_FORWARD5]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 376, 40, 456, 62

[IDC_AV_RESET]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 16, 76, 96, 98

[IDC_AV_STOP]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 196, 76, 250, 98

[IDC_AV_PLAY]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 258, 76, 312, 98

[IDOK]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 290, 112, 370, 134

[IDCANCEL]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 376, 112, 456, 134
"""


def hfader_track():
    """The horizontal fader track, 154 x 28: a groove with scale marks."""
    pic = Picture(154, 28, DIALOG_BACK)
    pic.fill(6, 12, 148, 16, FRAME_DARK)
    pic.frame(5, 11, 149, 17, FRAME_DARK, FRAME_LIGHT)
    for step in range(7):
        x = 11 + step * 22
        pic.fill(x, 3, x + 1, 9, FRAME_LIGHT)
        pic.fill(x, 19, x + 1, 25, FRAME_LIGHT)
    return pic


def hfader_thumb(state):
    """The thumb, 12 x 24; the default thumb carries an accent line."""
    pic = Picture(12, 24)
    if state == "disabled":
        pic.fill(0, 0, 12, 24, DISABLED_FACE)
        pic.frame(0, 0, 12, 24, FRAME_LIGHT, FRAME_DARK)
    else:
        pic.gradient(0, 0, 12, 24, FACE_TOP, FACE_BOTTOM)
        pic.frame(0, 0, 12, 24, FRAME_LIGHT, FRAME_DARK)
        pic.fill(5, 3, 7, 21, ACCENT if state == "default" else TEXT)
    pic.round_corners()
    return pic


def write_file(name, text):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(text, bytes):
        with open(path, "wb") as f:
            f.write(text)
        return
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main():
    write_file("jxgui4_0_arranger_controls.ini", ARRANGER_CONTROLS)
    write_file("jxgui4_0_hfader_track.bmp", hfader_track().bmp_bytes())
    for state, name in (("standard", ""), ("default", "_default"), ("disabled", "_disabled")):
        write_file("jxgui4_0_hfader_thumb%s.bmp" % name, hfader_thumb(state).bmp_bytes())
    write_file("CObjectLengthDlg.ini", OBJECT_LENGTH_DIALOG)
    write_file("CAudioVideoOffset.ini", AUDIO_VIDEO_OFFSET_DIALOG)
    write_file("mainscreen/CArrangerDrawModeWindow.ini",
               DRAW_MODE_WINDOW % {"what": "timeline", "name": "CArrangerDrawModeWindow"})
    write_file("mainscreen/CStoryBoardDrawModeWindow.ini",
               DRAW_MODE_WINDOW % {"what": "storyboard", "name": "CStoryBoardDrawModeWindow"})
    return 0


if __name__ == "__main__":
    sys.exit(main())
