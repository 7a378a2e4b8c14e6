#!/usr/bin/env python3
"""Writes the skins of the export settings dialogs (the free value dialogs,
the quick export dialog with play-out and its sister without) below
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
    "readonly_multi": ("CJX_Edit", "JXGUIEditFramed", "WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE"),
    "text": ("CJX_Static", "JXGUIRequesterText", None),
    "text_right": ("CJX_Static", "JXGUIRequesterTextRight", None),
    "button": ("CJX_UniButton", "JXGUIButton", None),
    "check": ("CJX_UniButton", "JXGUICheckBox", None),
    "combo": ("CJX_ComboBox", "JXGUIComboBox", None),
    "combo_made": ("CJX_ComboBox", "JXGUIComboBox",
                   "WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT"),
    "button_made": ("CJX_UniButton", "JXGUIButton", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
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


# The quick export dialog: (name, kind, left, top, right, bottom, create, text).
# The bit rate, the play-out destination, the anti-flicker box and the
# export-folder button are made by the skin alone.
LABEL_R = 146
FIELD_L, FIELD_R = 150, 410
SIDE_L, SIDE_R = 416, 552


def quick_rows(transfer):
    rows = [
        ("IDC_PRESETS_LABEL", "text", 16, 48, LABEL_R, 64, "subclass", None),
        ("IDC_PRESETS", "combo", FIELD_L, 44, FIELD_R, 66, "subclass", None),
        ("IDC_PRESET_DELETE", "button", SIDE_L, 44, 482, 66, "subclass", None),
        ("IDC_PRESET_SAVE", "button", 488, 44, SIDE_R, 66, "subclass", None),
        ("IDC_RESOLUTION_LABEL", "text", 16, 78, LABEL_R, 94, "subclass", None),
        ("IDC_RESOLUTION", "combo", FIELD_L, 74, FIELD_R, 96, "subclass", None),
        ("IDC_RESOLUTION_FREE", "button", SIDE_L, 74, 452, 96, "subclass", None),
        ("IDC_FRAMERATE_LABEL", "text", 16, 108, LABEL_R, 124, "subclass", None),
        ("IDC_FRAMERATE", "combo", FIELD_L, 104, FIELD_R, 126, "subclass", None),
        ("IDC_FRAMERATE_FREE", "button", SIDE_L, 104, 452, 126, "subclass", None),
        ("IDC_TARGETRATIO_LABEL", "text", 16, 138, LABEL_R, 154, "subclass", None),
        ("IDC_TARGETRATIO", "combo", FIELD_L, 134, FIELD_R, 156, "subclass", None),
        ("IDC_TARGETRATIO_FREE", "button", SIDE_L, 134, 452, 156, "subclass", None),
        ("IDC_INTERLACED_LABEL", "text", 16, 168, LABEL_R, 184, "subclass", None),
        ("IDC_INTERLACED", "combo", FIELD_L, 164, FIELD_R, 186, "subclass", None),
        ("IDC_MEDIA_LABEL", "text", 16, 198, LABEL_R, 214, "subclass", None),
        ("IDC_MEDIA", "combo", FIELD_L, 194, FIELD_R, 216, "subclass", None),
        ("IDC_ADVANCED", "button", SIDE_L, 194, SIDE_R, 216, "subclass", None),
        ("IDC_BITRATE_LABEL", "text", 16, 232, LABEL_R, 248, "create", "Bit rate (kbit/s):"),
        ("IDC_BITRATE_FADER", "fader", FIELD_L, 226, FIELD_R, 254, "create", None),
        ("IDC_BITRATE_EDIT", "edit", SIDE_L, 229, 476, 251, "create", None),
        ("IDC_TARGET_SIZE", "button", 482, 229, SIDE_R, 251, "create", "Size..."),
        ("IDC_DESCRIPTION_LABEL", "text", 16, 266, LABEL_R, 282, "subclass", None),
        ("IDC_DESCRIPTION", "readonly_multi", FIELD_L, 262, SIDE_R, 302, "subclass", None),
        ("IDC_FILENAME_LABEL", "text", 16, 316, LABEL_R, 332, "subclass", None),
        ("IDC_FILENAME", "edit", FIELD_L, 312, 476, 334, "subclass", None),
        ("IDC_FILENAME_BROWSE", "button", 482, 312, SIDE_R, 334, "subclass", None),
        ("IDC_MOVE_TO_EXPORT_FOLDER", "button", FIELD_L, 340, 330, 362, "create", "To export folder"),
        ("IDC_OVERWRITE", "check", 16, 370, SIDE_R, 390, "subclass", None),
        ("IDC_RANGE", "check", 16, 394, SIDE_R, 414, "subclass", None),
        ("IDC_SHUTDOWN", "check", 16, 418, SIDE_R, 438, "subclass", None),
        ("IDC_ANTI_FLICKER", "check", 16, 442, SIDE_R, 462, "create", "Anti-flicker filter"),
    ]
    if transfer:
        rows += [
            ("IDC_PLAYOUT_LABEL", "text", 16, 476, LABEL_R, 492, "subclass", None),
            ("IDC_PLAYOUT_TYPE", "combo", FIELD_L, 472, FIELD_R, 494, "subclass", None),
            ("IDC_DESTINATION_LABEL", "text", 16, 506, LABEL_R, 522, "create", "Destination:"),
            ("IDC_DESTINATION", "edit", FIELD_L, 502, 476, 524, "create", None),
            ("IDC_DESTINATION_BROWSE", "button", 482, 502, SIDE_R, 524, "create", "..."),
        ]
    rows += [
        ("IDC_RESET", "button", 16, 0, 96, 0, "subclass", None),
        ("IDC_HELP", "button", 104, 0, 184, 0, "subclass", None),
    ]
    return rows


def quick_export(name, transfer):
    height = 584 if transfer else 524
    bottom = height - 36
    body = HEADER % dict(what="quick export dialog" + (" with play-out" if transfer else ""), name=name,
                         text="Video export", width=568, height=height)
    # The horizontal fader's template is the arranger's.
    body = body.replace("controlTemplateFile = jxgui4_0_controls.ini\n",
                        "controlTemplateFile = jxgui4_0_controls.ini\n"
                        "dialogControlTemplateFile = jxgui4_0_arranger_controls.ini\n")
    for row in quick_rows(transfer):
        section, kind, left, top, right, low, create, text = row
        if section in ("IDC_RESET", "IDC_HELP"):
            top, low = bottom, bottom + 22
        body += control(section, kind, left, top, right, low, create, text)
    return body + ok_cancel(568, bottom)


# The MPEG encoder settings dialog: (name, kind, left, top, right, bottom).
ENCODER_ROWS = [
    ("IDC_GROUP_PRESETS", "text", 16, 44, 300, 60),
    ("IDC_PRESETS", "combo", 16, 64, 330, 86),
    ("IDC_PRESET_DELETE", "button", 336, 64, 416, 86),
    ("IDC_PRESET_SAVE", "button", 422, 64, 504, 86),
    ("IDC_GROUP_BITRATE", "text", 16, 100, 300, 116),
    ("IDC_BITRATE_SLIDER", "fader", 16, 120, 400, 148),
    ("IDC_BITRATE_EDIT", "edit", 410, 123, 480, 145),
    # The fader's end captions (two lines each) stand under its two ends.
    ("IDC_BITRATE_LOW", "text", 16, 152, 216, 184),
    ("IDC_BITRATE_HIGH", "text_right", 220, 152, 400, 184),
    ("IDC_PLAY_LENGTH", "text", 16, 190, 504, 206),
    ("IDC_ADAPT_BITRATE", "button", 16, 212, 160, 234),
    ("IDC_GROUP_QUALITY", "text", 16, 248, 300, 264),
    ("IDC_QUALITY_SLIDER", "fader", 16, 268, 400, 296),
    ("IDC_QUALITY_EDIT", "edit", 410, 271, 480, 293),
    ("IDC_QUALITY_LOW", "text", 16, 300, 216, 332),
    ("IDC_QUALITY_HIGH", "text_right", 220, 300, 400, 332),
    ("IDC_GROUP_OTHER", "text", 16, 346, 300, 362),
    ("IDC_SMART_RENDERING", "check", 16, 366, 504, 386),
    ("IDC_ANTI_FLICKER", "check", 16, 390, 504, 410),
    ("IDC_ADVANCED", "button", 16, 0, 136, 0),
    ("IDC_RESET", "button", 144, 0, 224, 0),
]


def encoder():
    height = 464
    bottom = height - 36
    body = HEADER % dict(what="MPEG encoder settings dialog", name="CRavuRoreConfigDlg", text="MPEG encoder settings",
                         width=520, height=height)
    body = body.replace("controlTemplateFile = jxgui4_0_controls.ini\n",
                        "controlTemplateFile = jxgui4_0_controls.ini\n"
                        "dialogControlTemplateFile = jxgui4_0_arranger_controls.ini\n")
    for section, kind, left, top, right, low in ENCODER_ROWS:
        if top == 0:
            top, low = bottom, bottom + 22
        body += control(section, kind, left, top, right, low)
    return body + ok_cancel(520, bottom)


def windows_media():
    # The template has no controls of its own: the skin makes every one.
    height = 232
    bottom = height - 36
    body = HEADER % dict(what="Windows Media encoder settings dialog", name="CRavuRoreWm2Dlg",
                         text="Windows Media encoder settings", width=480, height=height)
    body = body.replace("controlTemplateFile = jxgui4_0_controls.ini\n",
                        "controlTemplateFile = jxgui4_0_controls.ini\n"
                        "dialogControlTemplateFile = jxgui4_0_arranger_controls.ini\n")
    rows = [
        ("IDC_PRESETS", "combo_made", 16, 44, 300, 66, None),
        ("IDC_PRESET_DELETE", "button_made", 306, 44, 386, 66, "DEL..."),
        ("IDC_PRESET_SAVE", "button_made", 392, 44, 464, 66, "SAVE..."),
        ("IDC_BITRATE_SLIDER", "fader", 16, 80, 340, 108, None),
        ("IDC_BITRATE_EDIT", "edit", 350, 83, 420, 105, None),
        ("IDC_ADAPT_BITRATE", "button_made", 16, 118, 180, 140, "Fit to the disc"),
        ("IDC_ADVANCED", "button_made", 186, 118, 330, 140, "Advanced..."),
        ("IDC_INFO", "text", 16, 152, 464, 168, None),
        ("IDC_RESET", "button_made", 16, bottom, 96, bottom + 22, "Reset"),
        ("IDOK", "button_made", 480 - 188, bottom, 480 - 104, bottom + 22, "OK"),
        ("IDCANCEL", "button_made", 480 - 96, bottom, 480 - 12, bottom + 22, "Cancel"),
    ]
    for section, kind, left, top, right, low, text in rows:
        body += control(section, kind, left, top, right, low, "create", text)
    return body


FILES = {
    "CRavuRoreWm2Dlg.ini": windows_media(),
    "CRavuRoreConfigDlg.ini": encoder(),
    "CExportQuickConfDlg_Transfer_Preset.ini": quick_export("CExportQuickConfDlg", True),
    "CExportQuickConfDlg_Preset.ini": quick_export("CExportQuickConfDlg", False),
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
