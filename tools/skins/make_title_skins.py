#!/usr/bin/env python3
"""Writes the skins of the title dialogs: the advanced title settings and the
title editor, each a table of its controls (name, kind, pixel rectangle).

Run from the repository root:  python3 tools/skins/make_title_skins.py
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

KINDS = {
    "button": ("CJX_UniButton", "JXGUIButton", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
    "check": ("CJX_UniButton", "JXGUICheckBox", "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"),
    "radio": ("CJX_UniButton", "JXGUICheckBox", "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON"),
    "colour": ("CJX_UniButton", "JXGUIColorButton", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
    "text": ("CJX_Static", "JXGUIRequesterText", None),
    "edit": ("CJX_Edit", "JXGUIEditFramed", "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL"),
    "spin": ("CJX_SpinButtonCtrl", "JXGUISpinButton", None),
    "fader-h": ("CJX_Fader", "JXGUIFaderHorizontal", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
    "fader-v": ("CJX_Fader", "JXGUIFaderVertical", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
}

# The colour button: a button face with the chosen colour as a framed
# swatch at its left.
TITLE_CONTROLS = """\
; Control templates of the title dialogs.  Written by tools/skins/make_title_skins.py.

[JXGUIColorButton]
controlClass = CJX_UniButton
options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_TEXTCOLOR | JXB_OPT_PREGENERICSTRUCT | JXB_OPT_HANDLEKEYS | JXB_OPT_SETMARKER | JXB_OPT_TEXTOFFSET
flags = JXB_GETTEXT | JXB_GENERIC_GRAPHICS | JXB_HANDLE_KEYPRESSED | JXB_INTERPRET_AMPERSAND | JXB_COLORBUTTON
handledKeys = JXB_HANDLE_SPACE
placement = 0, 0, 48, 22
textColor = 224, 228, 236
pressedColor = 232, 150, 40
mouseOverColor = 255, 255, 255
hiliteColor = 232, 150, 40
disabledColor = 128, 130, 136
genericDrawing.source = 0, 0, 48, 22
genericDrawing.borders = 3, 3, 3, 3
genericDrawing.center = JXDIB_IMG_STRETCH
genericDrawing.left = JXDIB_IMG_STRETCH
genericDrawing.right = JXDIB_IMG_STRETCH
genericDrawing.top = JXDIB_IMG_STRETCH
genericDrawing.bottom = JXDIB_IMG_STRETCH
markerColor = 255, 255, 255
markerRect = 6, 5, 6, 5
markerStyle = JXB_MST_MARGINS | JXB_MST_BORDER
"""


def dialog(name, text, size, controls, comment, extra=""):
    out = ["; Skin of the %s.  Written by tools/skins/make_title_skins.py." % comment, "",
           "[dialog]", "name = %s" % name, "text = %s" % text, "template = JXGUIRequesterDialog",
           "position = 0, 0, %d, %d" % size, "controlTemplateFile = jxgui4_0_controls.ini",
           "dialogControlTemplateFile = jxgui4_0_title_controls.ini", "dialogIniFlags = JXBDD_FLAG_NONE"]
    for section, kind, rect in controls:
        cls, template, style = KINDS[kind]
        out += ["", "[%s]" % section, "type = %s" % cls, "create = subclass", "template = %s" % template,
                "position = %d, %d, %d, %d" % rect]
        if style:
            out.append("style = %s" % style)
    return "\n".join(out) + "\n" + extra


def row(y, box, colour, pairs):
    """One effect row: its box, colour button and (label, edit, spin) pairs."""
    items = [(box, "check", (16, y, 100, y + 20)), (colour, "colour", (104, y - 1, 190, y + 21))]
    x = 200
    for label, edit, spin in pairs:
        if label:
            items.append((label, "text", (x, y + 2, x + 46, y + 18)))
        if edit:
            items.append((edit, "edit", (x + 48, y, x + 88, y + 20)))
            items.append((spin, "spin", (x + 88, y, x + 104, y + 20)))
        x += 124
    return items


ADVANCED = [
    ("IDC_TTL_GROUP_OPTIONS", "text", (16, 44, 220, 60)),
    ("IDC_TTL_HIGHRES", "check", (16, 64, 230, 82)),
    ("IDC_TTL_SMOOTH", "check", (16, 88, 230, 106)),
    ("IDC_TTL_GROUP_BACKGROUND", "text", (260, 44, 440, 60)),
    ("IDC_TTL_BK_WHITE", "radio", (260, 64, 440, 82)),
    ("IDC_TTL_BK_BLACK", "radio", (260, 88, 440, 106)),
    ("IDC_TTL_GROUP_EFFECTS", "text", (16, 118, 220, 134)),
] + row(140, "IDC_TTL_SHADOW", "IDC_TTL_SHADOW_COLOR",
        [("IDC_TTL_SHADOW_X_TEXT", "IDC_TTL_SHADOW_X", "IDC_TTL_SHADOW_X_SPIN"),
         ("IDC_TTL_SHADOW_Y_TEXT", "IDC_TTL_SHADOW_Y", "IDC_TTL_SHADOW_Y_SPIN")]) + row(
    172, "IDC_TTL_BORDER", "IDC_TTL_OUTLINE_COLOR",
    [("IDC_TTL_OUTLINE_TEXT", "IDC_TTL_OUTLINE_WIDTH", "IDC_TTL_OUTLINE_SPIN")]) + [
    ("IDC_TTL_SOLID", "check", (324, 172, 440, 192))] + row(
    204, "IDC_TTL_3D", "IDC_TTL_3DLOOK_COLOR",
    [("IDC_TTL_3D_X_TEXT", "IDC_TTL_3D_X", "IDC_TTL_3D_X_SPIN"),
     ("IDC_TTL_3D_Y_TEXT", "IDC_TTL_3D_Y", "IDC_TTL_3D_Y_SPIN")]) + [
    ("IDOK", "button", (270, 246, 350, 268)),
    ("IDCANCEL", "button", (360, 246, 440, 268)),
]


def write_file(name, text):
    path = os.path.join(OUT, name)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main():
    write_file("jxgui4_0_title_controls.ini", TITLE_CONTROLS)
    write_file("CVideoTitleAdvancedDlg.ini",
               dialog("CVideoTitleAdvancedDlg", "Advanced settings", (456, 284), ADVANCED, "advanced title dialog"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
