#!/usr/bin/env python3
"""Writes the skins of the title dialogs: the advanced title settings and the
title editor, each a table of its controls (name, kind, pixel rectangle).

Run from the repository root:  python3 tools/skins/make_title_skins.py
"""
import os
import sys

from make_skins import Picture

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

KINDS = {
    "button": ("CJX_UniButton", "JXGUIButton", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
    "check": ("CJX_UniButton", "JXGUICheckBox", "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"),
    "radio": ("CJX_UniButton", "JXGUIRadioButton", "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON"),
    "colour": ("CJX_UniButton", "JXGUIColorButton", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
    "text": ("CJX_Static", "JXGUIRequesterText", None),
    "edit": ("CJX_Edit", "JXGUIEditFramed", "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL"),
    "spin": ("CJX_SpinButtonCtrl", "JXGUISpinButton", None),
    "fader-h": ("CJX_Fader", "JXGUIFaderHorizontal", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
    "fader-v": ("CJX_Fader", "JXGUIFaderVertical", "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
    "combo": ("CJX_ComboBox", "JXGUIComboBox", "WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST"),
    "rich": ("CJX_RichEditCtrlEx", "JXGUIRichEdit",
             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL"),
}

# The colour button: a button face with the chosen colour as a framed
# swatch at its left.
TITLE_CONTROLS = """\
; Control templates of the title dialogs.  Written by tools/skins/make_title_skins.py.

[general]
dib0 = jxgui4_0_hfader_track.bmp
dib1 = jxgui4_0_hfader_thumb.bmp
dib2 = jxgui4_0_hfader_thumb_default.bmp
dib3 = jxgui4_0_hfader_thumb_disabled.bmp

; The horizontal position fader of the title editor.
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
genericDrawing.type = JXB_GENERIC_GENERATE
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


EDITOR = [
    ("IDC_TTL_GROUP_PRESETS", "text", (16, 44, 236, 60)),
    ("IDC_TTL_PRESET_AREA", "text", (16, 64, 236, 500)),
    ("IDC_RICHEDIT", "rich", (252, 64, 612, 334)),
    ("IDC_SCROLLBAR_VERTICAL", "fader-v", (618, 64, 646, 334)),
    ("IDC_SCROLLBAR_HORIZONTAL", "fader-h", (252, 338, 612, 366)),
    ("IDC_TTL_FONT", "button", (660, 64, 784, 86)),
    ("IDC_COLOR", "colour", (660, 92, 784, 114)),
    ("IDC_TTL_LEFT", "radio", (660, 124, 784, 142)),
    ("IDC_TTL_CENTER_ALIGN", "radio", (660, 146, 784, 164)),
    ("IDC_TTL_RIGHT", "radio", (660, 168, 784, 186)),
    ("IDC_TTL_CENTER", "button", (660, 196, 784, 218)),
    ("IDC_TTL_FILE_INFO", "button", (660, 224, 784, 246)),
    ("IDC_TTL_PREVIEW", "button", (660, 252, 784, 274)),
    ("IDC_TTL_GROUP_EFFECTS", "text", (252, 378, 460, 394)),
    ("IDC_TTL_SHADOW", "check", (252, 398, 340, 418)),
    ("IDC_TTL_BORDER", "check", (348, 398, 436, 418)),
    ("IDC_TTL_3D", "check", (444, 398, 510, 418)),
    ("IDC_TTL_ADVANCED", "button", (520, 396, 640, 418)),
    ("IDC_TTL_GROUP_TEXT", "text", (252, 426, 460, 442)),
    ("IDC_TTL_MOVE_NONE", "radio", (252, 446, 330, 464)),
    ("IDC_TTL_MOVE_BU", "radio", (338, 446, 358, 464)),
    ("IDC_TTL_MOVE_BU_TEXT", "text", (360, 448, 392, 464)),
    ("IDC_TTL_MOVE_TD", "radio", (400, 446, 420, 464)),
    ("IDC_TTL_MOVE_TD_TEXT", "text", (422, 448, 454, 464)),
    ("IDC_TTL_MOVE_RL", "radio", (462, 446, 482, 464)),
    ("IDC_TTL_MOVE_RL_TEXT", "text", (484, 448, 516, 464)),
    ("IDC_TTL_MOVE_LR", "radio", (524, 446, 544, 464)),
    ("IDC_TTL_MOVE_LR_TEXT", "text", (546, 448, 578, 464)),
    ("IDC_TTL_LENGTH_TEXT", "text", (252, 478, 380, 494)),
    ("IDC_LENGTH", "edit", (384, 474, 480, 496)),
    ("IDC_LENGTHSPIN", "spin", (480, 474, 496, 496)),
    ("IDC_TTL_SIZE_POSITION", "button", (520, 474, 700, 496)),
    ("IDC_TTL_PREVIOUS", "button", (16, 520, 96, 542)),
    ("IDC_TTL_NEXT", "button", (104, 520, 184, 542)),
    ("IDC_TTL_SAVE_TEMPLATE", "button", (196, 520, 330, 542)),
    ("IDC_TTL_DELETE", "button", (338, 520, 440, 542)),
    ("IDOK", "button", (520, 520, 600, 542)),
    ("IDC_APPLY_TO_ALL", "button", (606, 520, 700, 542)),
    ("IDCANCEL", "button", (706, 520, 786, 542)),
]

FILE_INFO = [
    ("IDC_TTL_FILE_TEXT", "text", (16, 44, 340, 60)),
    ("IDC_TTL_FILE_LIST", "combo", (16, 64, 344, 86)),
    ("IDC_TTL_ADVANCED_INFO", "button", (16, 94, 344, 116)),
    ("IDC_TTL_ITEMS", "text", (16, 124, 344, 380)),
    ("IDOK", "button", (64, 392, 256, 414)),
    ("IDCANCEL", "button", (264, 392, 344, 414)),
]


AUDIO_INFO = [
    ("IDC_AI_TITLE_TEXT", "text", (16, 46, 80, 62)),
    ("IDC_AI_TITLE", "edit", (84, 42, 330, 64)),
    ("IDC_AI_ALBUM_TEXT", "text", (16, 76, 80, 92)),
    ("IDC_AI_ALBUM", "edit", (84, 72, 330, 94)),
    ("IDC_AI_ARTIST_TEXT", "text", (16, 106, 80, 122)),
    ("IDC_AI_ARTIST", "edit", (84, 102, 330, 124)),
    ("IDC_AI_APPLY", "check", (16, 134, 330, 152)),
    ("IDOK", "button", (160, 166, 240, 188)),
    ("IDCANCEL", "button", (250, 166, 330, 188)),
]


# The template browser's rows: heights, the fader's width, colours, font and
# the part of each template picture that shows; the fader's two ends.
PRESET_METRICS = """
; The template browser's rows.
[initialization]
jxtlc_preset_heightgroup = 26
jxtlc_preset_heighttitle = 44
jxtlc_preset_vfaderwidth = 17
jxtlc_preset_textcolorgroup = 246, 246, 246
jxtlc_preset_textcolortitle = 108, 116, 129
jxtlc_preset_textcolortitleselected = 255, 214, 146
jxtlc_preset_font.name = Arial
jxtlc_preset_font.height = 14
jxtlc_preset_font.weight = 700
jxtlc_preset_iconmargins = 8, 2, 8, 2
jxtlc_preset_iconsize = 0, 0, 48, 36

[IDC_TTL_PRESETS]
bitmap = jxgui4_0_title_presets.bmp
preset = 0, 0, 179, 26
presetBorder = 50, 0, 30, 0
presetExp = 0, 26, 179, 52
presetExpBorder = 50, 0, 30, 0
presetBkg = 120, 52, 137, 172
presetBkgBorder = 0, 25, 0, 28
presetVFader = 140, 52, 157, 92
presetVFaderBorder = 0, 4, 0, 4
faderTop = 25
faderBottom = 28
"""


def preset_bars():
    """The template browser's group bars: closed (a plus) and opened (a
    minus), 179 x 26 each, one above the other; beside them below, the
    fader's ground and its thumb."""
    p = Picture(180, 172, (42, 48, 58))
    for top, upper, lower in ((0, (74, 84, 100), (50, 58, 70)), (26, (104, 116, 136), (70, 80, 98))):
        p.gradient(0, top, 179, top + 26, upper, lower)
        p.frame(0, top, 179, top + 26, (130, 140, 160), (24, 28, 36))
        p.fill(14, top + 12, 24, top + 14, (240, 200, 110))
        if top == 0:
            p.fill(18, top + 8, 20, top + 18, (240, 200, 110))
    fader_ground(p, 120, 52)
    fader_thumb(p, 140, 52)
    return p


ARROW = (240, 200, 110)


def fader_ground(p, left, top):
    """The fader's ground, 17 x 120: a raised up arrow end 25 high, a sunken
    track and a raised down arrow end 28 high (the ends stay unstretched)."""
    right, bottom = left + 17, top + 120
    p.fill(left, top, right, bottom, (30, 34, 42))
    p.frame(left + 3, top + 25, right - 3, bottom - 28, (20, 22, 28), (70, 78, 92))
    for end_top, end_bottom, up in ((top, top + 25, True), (bottom - 28, bottom, False)):
        p.gradient(left, end_top, right, end_bottom, (74, 84, 100), (50, 58, 70))
        p.frame(left, end_top, right, end_bottom, (130, 140, 160), (24, 28, 36))
        middle = (end_top + end_bottom) // 2
        for k in range(4):
            y = middle - 2 + k if up else middle + 1 - k
            p.fill(left + 8 - k, y, left + 9 + k, y + 1, ARROW)


def fader_thumb(p, left, top):
    """The fader's thumb, 17 x 40: a raised cap with a grip line."""
    right, bottom = left + 17, top + 40
    p.gradient(left, top, right, bottom, (104, 116, 136), (70, 80, 98))
    p.frame(left, top, right, bottom, (150, 160, 180), (24, 28, 36))
    p.fill(left + 4, top + 19, right - 4, top + 21, ARROW)


def write_file(name, text):
    path = os.path.join(OUT, name)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main():
    write_file("jxgui4_0_title_controls.ini", TITLE_CONTROLS)
    with open(os.path.join(OUT, "jxgui4_0_title_presets.bmp"), "wb") as f:
        f.write(preset_bars().bmp_bytes())
    write_file("CVideoTitleAdvancedDlg.ini",
               dialog("CVideoTitleAdvancedDlg", "Advanced settings", (456, 284), ADVANCED, "advanced title dialog"))
    write_file("CVideoTitle.ini", dialog("CVideoTitle", "Title Editor", (800, 560), EDITOR, "title editor",
                                         PRESET_METRICS))
    write_file("CTtlAddFileInfoDlg.ini",
               dialog("CTtlAddFileInfoDlg", "Add file information...", (360, 430), FILE_INFO, "file information dialog"))
    write_file("CEditAudioInfoDlg.ini",
               dialog("CEditAudioInfoDlg", "Edit audio information...", (346, 204), AUDIO_INFO, "audio information dialog"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
