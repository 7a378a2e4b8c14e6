#!/usr/bin/env python3
"""Writes the skins of the export settings dialogs (the free value dialogs,
the quick export dialog and its sister with presets) below
data/Bitmaps/jxgui.4.0/.  They use the shared control templates only.

Run from the repository root:  python3 tools/skins/make_export_skins.py
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

HEADER = """\
; Skin of the %(what)s.  Written by tools/skins/make_export_skins.py.

[dialog]
name = %(name)s
text = %(text)s
template = JXGUIRequesterDialog
position = 0, 0, %(width)d, %(height)d
controlTemplateFile = jxgui4_0_controls.ini
dialogIniFlags = JXBDD_FLAG_NONE
"""

KINDS = {
    "edit": ("CJX_Edit", "JXGUIEditFramed", "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL"),
    "readonly": ("CJX_Edit", "JXGUIEditFramed", "WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL"),
    "text": ("CJX_Static", "JXGUIRequesterText", None),
    "button": ("CJX_UniButton", "JXGUIButton", None),
    "check": ("CJX_UniButton", "JXGUICheckBox", None),
    "combo": ("CJX_ComboBox", "JXGUIComboBox", None),
    "fader": ("CJX_Fader", "JXGUIFaderHorizontal", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
}


def control(name, kind, left, top, right, bottom, create="subclass", text=None):
    kind_class, template, style = KINDS[kind]
    lines = ["", "[%s]" % name, "type = %s" % kind_class, "create = %s" % create,
             "template = %s" % template, "position = %d, %d, %d, %d" % (left, top, right, bottom)]
    if style or create == "create":
        lines.append("style = %s" % (style or "WS_CHILD | WS_VISIBLE | WS_TABSTOP"))
    if text:
        lines.append("text = %s" % text)
    return "\n".join(lines) + "\n"


def ok_cancel(width, top):
    return (control("IDOK", "button", width - 188, top, width - 104, top + 22) +
            control("IDCANCEL", "button", width - 96, top, width - 12, top + 22))


def free_value(name, what, text, unit):
    body = HEADER % dict(what=what, name=name, text=text, width=300, height=112)
    body += control("IDC_QUICKCONF_VALUE", "edit", 16, 44, 150, 66)
    if unit:
        body += control("IDC_QUICKCONF_UNIT", "text", 158, 48, 260, 64)
    return body + ok_cancel(300, 78)


def resolution():
    body = HEADER % dict(what="free picture size dialog", name="CExportQuickConfResDlg", text="Resolution",
                         width=300, height=140)
    body += control("IDC_QUICKCONF_WIDTH_LABEL", "text", 16, 46, 84, 62)
    body += control("IDC_QUICKCONF_WIDTH", "edit", 90, 42, 190, 64)
    body += control("IDC_QUICKCONF_HEIGHT_LABEL", "text", 16, 76, 84, 92)
    body += control("IDC_QUICKCONF_HEIGHT", "edit", 90, 72, 190, 94)
    return body + ok_cancel(300, 106)


def email():
    body = HEADER % dict(what="send-by-e-mail format dialog", name="CSongToEmail", text="Send e-mail",
                         width=340, height=214)
    # The bandwidth choices and the sound box stay the template's own controls.
    return body + ok_cancel(340, 180)


FILES = {
    "CSongToEmail.ini": email(),
    "CExportQuickConfFrameRateDlg.ini": free_value("CExportQuickConfFrameRateDlg", "free frame rate dialog",
                                                   "Frame rate", True),
    "CExportQuickConfAspectRatioDlg.ini": free_value("CExportQuickConfAspectRatioDlg", "free aspect ratio dialog",
                                                     "Aspect ratio", False),
    "CExportQuickConfResDlg.ini": resolution(),
}


def main():
    for name, text in FILES.items():
        with open(os.path.join(OUT, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
