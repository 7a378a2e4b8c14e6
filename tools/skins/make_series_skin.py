#!/usr/bin/env python3
"""Writes the skin of the 3D transition series dialog,
data/Bitmaps/jxgui.4.0/CTransition3DSeriesDlg.ini: the two texts, the count
label and edit and the two buttons on the requester dialog's look."""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

SERIES_DIALOG = """\
; Skin of the 3D transition series dialog.  Written by tools/skins/make_series_skin.py.

[dialog]
name = CTransition3DSeriesDlg
text = Add transition series...
template = JXGUIRequesterDialog
position = 0, 0, 436, 196
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE

[IDC_STATIC_SERIES_COUNT]
type = CJX_Static
create = subclass
template = JXGUIRequesterText
position = 16, 36, 420, 94

[IDC_STATIC_SERIES_REPEAT]
type = CJX_Static
create = subclass
template = JXGUIRequesterText
position = 16, 98, 420, 128

[IDC_STATIC_SERIES_LABEL]
type = CJX_Static
create = subclass
template = JXGUIRequesterText
position = 16, 136, 260, 152

[IDC_EDIT_SERIES_COUNT]
type = CJX_Edit
create = subclass
template = JXGUIEditFramed
position = 266, 132, 330, 154
style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL

[IDOK]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 250, 164, 330, 186

[IDCANCEL]
type = CJX_UniButton
create = subclass
template = JXGUIButton
position = 340, 164, 420, 186
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "CTransition3DSeriesDlg.ini"), "w", newline="\n") as f:
        f.write(SERIES_DIALOG)
    return 0


if __name__ == "__main__":
    sys.exit(main())
