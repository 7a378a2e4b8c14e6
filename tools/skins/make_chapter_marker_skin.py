#!/usr/bin/env python3
"""Writes the skin of the chapter marker dialog (CChapterMarkerGeneratorDlg.ini)
into data/Bitmaps/jxgui.4.0/: the five modes with their track, interval and
number fields and previews, the range and removal boxes, the three namings
with the name text, the hint and OK and Cancel on the requester dialog's look."""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

BOX = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX"
RADIO = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON"
BUTTON = "WS_CHILD | WS_VISIBLE | WS_TABSTOP"
EDIT = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER"
NAME_EDIT = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL"


def field(row, y):
    """A mode's number edit and its spin beside the radio button of the row."""
    return [(f"IDC_EDIT_{row}", "CJX_Edit", "JXGUIEditFramed", (230, y - 2, 276, y + 20), EDIT),
            (f"IDC_SPIN_{row}", "CJX_SpinButtonCtrl", "JXGUISpinButton", (276, y - 2, 292, y + 20), None)]


# A box or radio button alone on its row is as wide as its box and caption
# (the skin font's text offset of 18 pixels and the caption's width) and 5
# pixels more, so that its focus frame closes round the caption.
CONTROLS = [
    ("IDC_STATIC_HEADLINE", "CJX_Static", "JXGUIRequesterText", (16, 40, 544, 56), None),
    ("IDC_RADIO_MOVIE_START", "CJX_UniButton", "JXGUIRadioButton", (16, 62, 175, 80), RADIO),
    ("IDC_RADIO_TRACK_OBJECTS", "CJX_UniButton", "JXGUIRadioButton", (16, 86, 224, 104), RADIO),
    *field("TRACK", 86),
    ("IDC_STATIC_TRACK_NAME", "CJX_Static", "JXGUIRequesterText", (300, 88, 544, 104), None),
    ("IDC_RADIO_MARKED_OBJECTS", "CJX_UniButton", "JXGUIRadioButton", (16, 110, 242, 128), RADIO),
    ("IDC_RADIO_INTERVAL", "CJX_UniButton", "JXGUIRadioButton", (16, 134, 224, 152), RADIO),
    *field("INTERVAL", 134),
    ("IDC_STATIC_INTERVAL_PREVIEW", "CJX_Static", "JXGUIRequesterText", (300, 136, 544, 152), None),
    ("IDC_RADIO_NUMBER", "CJX_UniButton", "JXGUIRadioButton", (16, 158, 224, 176), RADIO),
    *field("NUMBER", 158),
    ("IDC_STATIC_NUMBER_PREVIEW", "CJX_Static", "JXGUIRequesterText", (300, 160, 544, 176), None),
    ("IDC_CHECK_USE_RANGE", "CJX_UniButton", "JXGUICheckBox", (16, 190, 287, 208), BOX),
    ("IDC_CHECK_REMOVE_OLD", "CJX_UniButton", "JXGUICheckBox", (16, 212, 267, 230), BOX),
    ("IDC_RADIO_NO_NAME", "CJX_UniButton", "JXGUIRadioButton", (16, 242, 113, 260), RADIO),
    ("IDC_RADIO_NAME_TEXT", "CJX_UniButton", "JXGUIRadioButton", (16, 264, 224, 282), RADIO),
    ("IDC_EDIT_NAME", "CJX_Edit", "JXGUIEditFramed", (230, 262, 400, 284), NAME_EDIT),
    ("IDC_RADIO_OBJECT_NAME", "CJX_UniButton", "JXGUIRadioButton", (16, 286, 181, 304), RADIO),
    ("IDC_STATIC_HINT", "CJX_Static", "JXGUIRequesterText", (16, 314, 544, 346), None),
    ("IDOK", "CJX_UniButton", "JXGUIButton", (376, 356, 456, 378), BUTTON),
    ("IDCANCEL", "CJX_UniButton", "JXGUIButton", (464, 356, 544, 378), BUTTON),
]


def main():
    lines = ["; Skin of the chapter marker dialog.  Written by tools/skins/make_chapter_marker_skin.py.", "",
             "[dialog]", "name = CChapterMarkerGeneratorDlg", "text = Create chapter marker",
             "template = JXGUIRequesterDialog", "position = 0, 0, 560, 392",
             "controlTemplateFile = jxgui4_0_controls.ini", "dialogIniFlags = JXBDD_FLAG_NONE", ""]
    for name, kind, template, (x0, y0, x1, y1), style in CONTROLS:
        lines += [f"[{name}]", f"type = {kind}", "create = subclass", f"template = {template}",
                  f"position = {x0}, {y0}, {x1}, {y1}"]
        if style:
            lines.append(f"style = {style}")
        lines.append("")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "CChapterMarkerGeneratorDlg.ini"), "w", newline="\n") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
