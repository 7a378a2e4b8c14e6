#!/usr/bin/env python3
"""Writes the audio cleaning dialog and its pages from one control table each:
the dialog templates data/dialogs/2661.dlg (the dialog), 2662 (equalizer),
2663 (noise reduction), 2664 (compressor) and 2665 (stereo FX), and their
skins data/Bitmaps/jxgui.4.0/CDlgAudioCleaning.ini, CACEqualizer.ini,
CACDenoiserDehisser.ini, CACCompressor.ini and CACStereoFX.ini on the looks
of jxgui4_0_controls.ini. The skin places every control in pixels; the
template only gives ids, kinds, styles and texts."""
import os
import sys

from make_skins import Picture, write_file

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
SKINS = os.path.join(ROOT, "Bitmaps", "jxgui.4.0")
DIALOGS = os.path.join(ROOT, "dialogs")

CHILD = "WS_CHILD | WS_VISIBLE | WS_TABSTOP"
CHECK = CHILD + " | BS_AUTOCHECKBOX"
EDIT = CHILD + " | ES_AUTOHSCROLL | ES_CENTER"
COMBO = CHILD + " | CBS_DROPDOWNLIST"

# (skin name or None, id, template class, dlg style, text, skin kind, skin template, rect, skin style)
BUTTON = ("Button", "WS_VISIBLE|WS_TABSTOP", "CJX_UniButton", "JXGUIButton", None)
# The caption's close box is no stop of the keyboard's tab walk (nor its
# first control): the dialog's controls are.
CLOSE_BOX = ("Button", "WS_VISIBLE", "CJX_UniButton", "JXGUICaptionClose", "WS_CHILD | WS_VISIBLE")
CHECKBOX = ("Button", "WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX", "CJX_UniButton", "JXGUICheckBox", CHECK)
TEXT = ("Static", "WS_VISIBLE|SS_LEFT", "CJX_Static", "JXGUIRequesterText", None)
# The equalizer's frequency labels stand in the middle under their faders.
CENTRED_TEXT = ("Static", "WS_VISIBLE|SS_CENTER", "CJX_Static", "JXGUIRequesterTextCentre", None)
# The title static only carries the title: the dialog draws it with its
# bitmap caption font, 8 pixels in and centred in the caption band. So the
# static stays hidden and empty at the corner, and the skin leaves it out
# (a skinned or sized one would paint the body colour over the band).
CAPTION = ("Static", "SS_LEFT", None, None, None)
FRAME = ("Static", "WS_VISIBLE", None, None, None)
# The lines between a page's groups, in the look of the other dialogs' separators.
SEPARATOR = ("Static", "WS_VISIBLE", "CJX_ColorFrame", "JXGUISeparatorLine", None)
HFADER = ("Static", "WS_VISIBLE|WS_TABSTOP", "CJX_Fader", "JXGUIFaderHorizontal", CHILD)
VFADER = ("Static", "WS_VISIBLE|WS_TABSTOP", "CJX_Fader", "JXGUIFaderVertical", CHILD)
EDITBOX = ("Edit", "WS_VISIBLE|WS_BORDER|WS_TABSTOP|ES_AUTOHSCROLL|ES_CENTER", "CJX_Edit", "JXGUIEditFramed", EDIT)
# The equalizer's band values stand in narrow fields under their faders: a
# frame of one line leaves their numbers room.
BANDBOX = EDITBOX[:3] + ("JXGUIEditFramedNarrow",) + EDITBOX[4:]
NUMBERBOX = ("Edit", "WS_VISIBLE|WS_BORDER|WS_TABSTOP|ES_AUTOHSCROLL|ES_CENTER|ES_NUMBER", "CJX_Edit",
             "JXGUIEditFramed", EDIT + " | ES_NUMBER")
COMBOBOX = ("ComboBox", "WS_VISIBLE|WS_TABSTOP|CBS_DROPDOWNLIST", "CJX_ComboBox", "JXGUIComboBox", COMBO)
PLAIN = ("Static", "WS_VISIBLE", None, None, None)
# The tab control's section names the look of its buttons; the dialog makes
# them itself over the control's top.
TABS = ("SysTabControl32", "WS_VISIBLE|WS_TABSTOP", "CJX_UniButton", "JXGUITabButton", None)
# The preview's position slider: the dialog makes it itself from the
# rectangles of its section, cut out of its template's standard picture.
POSITION = ("Static", "WS_VISIBLE|WS_TABSTOP", "CJX_Fader", "JXGUIPositionSlider", CHILD)

# The slider's picture: the track (50 x 28) and, beside it, the thumb
# (12 x 24) on the key colour.
SLIDER_PICTURE = "jxgui4_0_audio_cleaning_slider.bmp"
SLIDER_TEMPLATES = "jxgui4_0_audio_cleaning_controls.ini"
# The tab buttons' faces (48 x 22), light like the pages under them, so that
# their dark slate text reads: standard, pressed (the page shown), mouse over
# and disabled.
TAB_PICTURES = ["jxgui4_0_audio_cleaning_tab_%s.bmp" % state
                for state in ("standard", "pressed", "hilite", "disabled")]
TAB_TEXT = (0x43, 0x4B, 0x55)
SLIDER_KEYS = [("faderPlacement", (0, 0, 50, 28)), ("faderThumb", (50, 2, 62, 26)),
               ("faderBackgroundMargins", (0, 0, 50, 28))]


def slider_picture():
    p = Picture(62, 28)
    p.fill(0, 0, 50, 28, (58, 61, 68))
    p.fill(4, 11, 46, 17, (20, 21, 24))
    p.frame(3, 10, 47, 18, (30, 31, 36), (112, 115, 124))
    p.gradient(51, 3, 61, 25, (224, 228, 236), (128, 130, 136))
    p.frame(50, 2, 62, 26, (240, 242, 246), (44, 46, 52))
    p.fill(55, 6, 57, 22, (232, 150, 40))
    return p


def tab_picture(state):
    # The page's greys: light D9DCE0, dark 949699, white F8F9F9.
    p = Picture(48, 22)
    if state == "pressed":
        p.fill(0, 0, 48, 22, (0xD9, 0xDC, 0xE0))
        p.frame(0, 0, 48, 23, (0xF8, 0xF9, 0xF9), (0x94, 0x96, 0x99))
    elif state == "disabled":
        p.fill(0, 0, 48, 22, (0xC8, 0xCA, 0xCD))
        p.frame(0, 0, 48, 22, (0xDC, 0xDE, 0xE0), (0x94, 0x96, 0x99))
    else:
        upper, lower = ((0xEC, 0xEE, 0xF1), (0xC6, 0xCA, 0xD0)) if state == "hilite" else \
                       ((0xC9, 0xCD, 0xD3), (0xAE, 0xB2, 0xB9))
        p.gradient(0, 0, 48, 22, upper, lower)
        p.frame(0, 0, 48, 22, (0xF8, 0xF9, 0xF9), (0x80, 0x83, 0x88))
    return p


def write_slider_templates():
    write_file(SKINS, SLIDER_PICTURE, slider_picture().bmp_bytes())
    for state, name in zip(("standard", "pressed", "hilite", "disabled"), TAB_PICTURES):
        write_file(SKINS, name, tab_picture(state).bmp_bytes())
    text = ("; Control templates of the audio cleaning dialog.  Written by tools/skins/make_audio_cleaning_skin.py.\n"
            "\n[general]\ndibStandard = %s\n" % SLIDER_PICTURE +
            "".join("dib%d = %s\n" % (n + 1, name) for n, name in enumerate(TAB_PICTURES)) +
            "\n; The preview's position slider: the dialog cuts its track and thumb out of\n"
            "; the standard picture at the rectangles of the control's section.\n"
            "[JXGUIPositionSlider]\ncontrolClass = CJX_Fader\n"
            "\n; The tab buttons over the tab control's top, light like the pages.\n"
            "[JXGUITabButton]\ncontrolClass = CJX_UniButton\n"
            "standardButtonDib = dib1\npressedButtonDib = dib2\nhiliteButtonDib = dib3\ndisabledButtonDib = dib4\n"
            "options = JXB_OPT_INIT | JXB_OPT_MOUSEOVERSTATE | JXB_OPT_TEXTCOLOR | JXB_OPT_PREGENERICSTRUCT"
            " | JXB_OPT_HANDLEKEYS | JXB_OPT_BORDERSTYLESTRUCT\n"
            "flags = JXB_GETTEXT | JXB_GENERIC_GRAPHICS | JXB_HANDLE_KEYPRESSED | JXB_INTERPRET_AMPERSAND\n"
            "handledKeys = JXB_HANDLE_SPACE\nplacement = 0, 0, 48, 22\n" +
            "".join("%s = %d, %d, %d\n" % ((key,) + TAB_TEXT)
                    for key in ("textColor", "pressedColor", "mouseOverColor", "hiliteColor", "disabledColor")) +
            "genericDrawing.type = JXB_GENERIC_GENERATE\ngenericDrawing.source = 0, 0, 48, 22\n"
            "genericDrawing.borders = 3, 3, 3, 3\n"
            "genericDrawing.center = JXDIB_IMG_STRETCH\ngenericDrawing.left = JXDIB_IMG_STRETCH\n"
            "genericDrawing.right = JXDIB_IMG_STRETCH\ngenericDrawing.top = JXDIB_IMG_STRETCH\n"
            "genericDrawing.bottom = JXDIB_IMG_STRETCH\n"
            "borderStyle.style = JXB_BST_DOTTED\nborderStyle.borderRect = 3, 3, 3, 3\n"
            "borderStyle.borderColor = %d, %d, %d\n" % TAB_TEXT)
    write_file(SKINS, SLIDER_TEMPLATES, text)


def dlg_rect(rect):
    # Dialog units of the template: half the skin's pixels (the skin moves
    # every control to its pixel place anyway).
    left, top, right, bottom = rect
    return "%d %d %d %d" % (left // 2, top // 2, max(1, (right - left) // 2), max(1, (bottom - top) // 2))


def write_template(number, comment, size, style, caption, controls):
    lines = ["# %s" % line for line in comment] + ["# Written by tools/skins/make_audio_cleaning_skin.py."]
    lines.append("dialog 0 0 %d %d %s" % (size[0] // 2, size[1] // 2, style))
    if caption:
        lines.append('caption "%s"' % caption)
    lines.append('font 8 "MS Sans Serif"')
    for name, cid, kind, text, rect in controls:
        place = "0 0 0 0" if kind is CAPTION else dlg_rect(rect)
        lines.append('item "%s" %d %s %s "%s"' % (kind[0], cid, place, kind[1], text))
    with open(os.path.join(DIALOGS, "%d.dlg" % number), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_skin(file_name, title, name, text, template, size, controls, extra=None, places=None):
    out = ["; Skin of the audio cleaning %s.  Written by tools/skins/make_audio_cleaning_skin.py.\n" % title,
           "[dialog]\nname = %s\ntext = %s\ntemplate = %s\nposition = 0, 0, %d, %d\n"
           "controlTemplateFile = jxgui4_0_controls.ini\n%sdialogIniFlags = JXBDD_FLAG_NONE\n" %
           (name, text, template, size[0], size[1],
            "dialogControlTemplateFile = %s\n" % extra if extra else "")]
    for skin_name, cid, kind, text_, rect in controls:
        if not skin_name or not kind[2]:
            continue
        rect = (places or {}).get(skin_name, rect)
        lines = ["[%s]" % skin_name, "type = %s" % kind[2], "create = subclass", "template = %s" % kind[3],
                 "position = %d, %d, %d, %d" % rect]
        if kind[4]:
            lines.append("style = %s" % kind[4])
        if kind is POSITION:
            lines += ["%s = %d, %d, %d, %d" % ((key,) + rect) for key, rect in SLIDER_KEYS]
        out.append("\n".join(lines) + "\n")
    with open(os.path.join(SKINS, file_name), "w", newline="\n") as f:
        f.write("\n".join(out))


# The dialog: preview and transport on the left, the pages on the right, the
# object row and the buttons below, the tips panel under them. The row's
# buttons stand 4 pixels apart and leave at least 8 pixels on each side of
# their texts; the object's name takes what is left between ">>" and them.
DIALOG_SIZE = (704, 612)
DIALOG = [
    ("IDC_TITLE_CAPTION", 4284, CAPTION, "Audio cleaning", (8, 2, 400, 18)),
    ("IDC_TITLE_X", 4283, CLOSE_BOX, "x", (684, 3, 698, 17)),
    ("IDC_STATIC_TITLE_LINE", 4282, FRAME, "", (0, 20, 704, 21)),
    ("IDC_FRAME_UPPER", 1227, FRAME, "", (8, 26, 696, 392)),
    ("IDC_FRAME_SUBLINE", 4223, FRAME, "", (8, 392, 696, 428)),
    ("IDC_PREVIEW_FRAME", 4518, FRAME, "", (10, 34, 342, 286)),
    ("IDC_FRAME_CLIENT", 4285, FRAME, "", (0, 22, 704, 612)),
    ("IDC_RECT_HINTS_FRAME", 1068, FRAME, "", (8, 432, 696, 604)),
    ("IDC_HINTS_TEXT", 1067, TEXT, "Tips...", (17, 441, 687, 571)),
    ("IDC_TAB_AUDIO_CLEANING", 1130, TABS, "Tab1", (352, 34, 696, 386)),
    (None, 4845, PLAIN, "Dummy", (0, 0, 1, 1)),
    (None, 4846, PLAIN, "Dummy", (0, 0, 1, 1)),
    (None, 4847, PLAIN, "Dummy", (0, 0, 1, 1)),
    (None, 4848, PLAIN, "Dummy", (0, 0, 1, 1)),
    (None, 564, PLAIN, "", (16, 40, 336, 280)),
    ("IDC_IE_POS_SLIDER", 584, POSITION, "Position slider", (14, 292, 338, 320)),
    ("IDC_IE_TIME_DISPLAY", 1121, TEXT, "00:00:00:00", (16, 326, 126, 344)),
    ("IDC_IE_HOME", 1131, BUTTON, "HOME", (132, 324, 172, 346)),
    ("IDC_IE_REWIND", 1126, BUTTON, "RW", (174, 324, 214, 346)),
    ("IDC_IE_STOP", 1127, BUTTON, "Stop", (216, 324, 256, 346)),
    ("IDC_IE_PLAY", 1128, BUTTON, "PLAY", (258, 324, 298, 346)),
    ("IDC_IE_FORWARD", 1129, BUTTON, "FF", (300, 324, 340, 346)),
    ("IDC_CHK_BYPASS_ALL", 1168, CHECKBOX, "Temporarily switch off all effects", (16, 356, 340, 376)),
    ("IDC_OBJECT_NAME", 4806, TEXT, "Object name", (108, 400, 248, 416)),
    ("IDC_BUTTON_PREV_OBJECT", 4546, BUTTON, "<<", (16, 396, 56, 418)),
    ("IDC_BUTTON_NEXT_OBJECT", 4224, BUTTON, ">>", (60, 396, 100, 418)),
    ("IDC_BUTTON_COPY_FROM_LAST_OBJECT", 4256, BUTTON, "Apply from previous", (252, 396, 378, 418)),
    ("IDC_B_FOR_ALL_OBJECTS", 197, BUTTON, "Apply to all", (472, 396, 560, 418)),
    ("IDOK", 1, BUTTON, "OK", (564, 396, 626, 418)),
    ("IDCANCEL", 2, BUTTON, "Cancel", (630, 396, 692, 418)),
    ("ID_HELP", 57670, BUTTON, "Help", (382, 396, 424, 418)),
    # The tips' switches come last in the tab walk: the keyboard starts on the pages.
    ("IDC_HIDE_HINTS", 1069, CHECKBOX, "Hide tips", (567, 573, 687, 595)),
    ("IDC_SHOW_HINTS", 1093, BUTTON, ">>", (428, 396, 468, 418)),
]

PAGE_SIZE = (340, 320)

EQUALIZER = [
    ("IDC_CHK_ON_EQUALIZER", 1096, CHECKBOX, "Equalizer", (8, 8, 140, 28)),
    ("IDC_STATIC_PRESET", 4784, TEXT, "Presets:", (146, 10, 204, 26)),
    ("IDC_CB_PRESET_EQUALIZER", 1208, COMBOBOX, "", (206, 6, 332, 28)),
]
EQ_FADERS = [1103, 1105, 1112, 1108, 1110, 1113, 1114, 1117, 1115, 1116]
EQ_LABELS = [1151, 1152, 1153, 1154, 1155, 1159, 1160, 1161, 1162, 1163]
EQ_TEXTS = ["60", "170", "310", "600", "800", "1K", "3K", "6K", "12K", "16K"]
for band in range(10):
    x = 8 + band * 32
    EQUALIZER.append(("IDC_AC_EQUALIZER_FADER%d" % (band + 1), EQ_FADERS[band], VFADER, "E%02d" % (band + 1),
                      (x + 2, 38, x + 30, 196)))
    EQUALIZER.append(("IDC_AC_EQUALIZER_STATIC%d" % (band + 1), EQ_LABELS[band], CENTRED_TEXT, EQ_TEXTS[band],
                      (x, 198, x + 32, 214)))
    EQUALIZER.append(("IDC_AC_EQUALIZER_EDIT%d" % (band + 1), 1141 + band, BANDBOX, "", (x, 218, x + 31, 238)))
# Six characters ("-12.50") need a field wider than a band's 32 pixels to keep
# room inside its frame, and ten such fields do not fit side by side in the
# page. So the skin staggers them in two rows: each field is 35 pixels wide,
# centred under its fader, the odd bands in the upper row and the even ones in
# the lower row, where the unit stands left of the first field. The template
# keeps the table's places (the skin moves every control anyway).
EQ_VALUE_WIDTH = 35
EQ_SKIN_PLACES = {"IDC_STATIC_DB": (8, 242, 36, 258), "IDC_CHK_EQ_LINK": (8, 264, 240, 284)}
for band in range(10):
    centre = 8 + band * 32 + 16
    top = 218 if band % 2 == 0 else 240
    EQ_SKIN_PLACES["IDC_AC_EQUALIZER_EDIT%d" % (band + 1)] = (centre - EQ_VALUE_WIDTH // 2, top,
                                                               centre - EQ_VALUE_WIDTH // 2 + EQ_VALUE_WIDTH, top + 20)
EQUALIZER += [
    ("IDC_STATIC_DB", 4898, TEXT, "dB", (8, 240, 40, 256)),
    ("IDC_CHK_EQ_LINK", 1118, CHECKBOX, "Link frequency bands", (8, 262, 240, 282)),
    ("IDC_HSEPERATOR1", 4789, SEPARATOR, "", (8, 288, 332, 289)),
    ("IDC_B_RESET_EQUALIZER", 1209, BUTTON, "Reset", (264, 292, 332, 314)),
]

# The LED: the skin's clip lamp, a one-step level meter lying on its side.
LED = ("Static", "WS_VISIBLE", "CJX_PeakMeterCtrl", "JXGUIClipLed", CHILD)
RADIO = ("Button", "WS_VISIBLE|WS_TABSTOP|BS_AUTORADIOBUTTON", "CJX_UniButton", "JXGUIRadioButton",
         CHILD + " | BS_AUTORADIOBUTTON")

NOISE = [
    ("IDC_CHK_ON_DECLIPPER", 1096, CHECKBOX, "DeClipper:", (8, 8, 200, 28)),
    ("IDC_FADE_DECLIPPER", 1102, HFADER, "DeClipper slider", (8, 32, 260, 60)),
    ("IDC_ED_DECLIPPER", 1208, EDITBOX, "", (268, 36, 332, 56)),
    ("IDC_LED_DECLIPPER", 6116, LED, "LED", (8, 70, 48, 80)),
    ("IDC_B_DECLIPPER_GET_CLIP_LEVEL", 1138, BUTTON, "Get clip level", (90, 64, 240, 86)),
    ("IDC_B_RESET_DECLIPPER", 1210, BUTTON, "Reset", (264, 64, 332, 86)),
    ("IDC_HSEPERATOR1", 4789, SEPARATOR, "", (8, 96, 332, 97)),
    ("IDC_CHK_ON_DENOISER", 1094, CHECKBOX, "DeNoiser:", (8, 104, 200, 124)),
    ("IDC_FADE_DENOIS_NR", 1101, HFADER, "DeNoiser noise reduction slider", (8, 128, 260, 156)),
    ("IDC_ED_DENOISER", 1204, NUMBERBOX, "", (268, 132, 332, 152)),
    ("IDC_STATIC_NOISE_TEXT", 4896, TEXT, "Distortion:", (8, 166, 100, 182)),
    ("IDC_CB_PRESET_DENOISER", 1206, COMBOBOX, "", (104, 162, 332, 184)),
    ("IDC_B_DENOISER_ADV", 1137, BUTTON, "Advanced...", (104, 190, 240, 212)),
    ("IDC_B_RESET_DENOISER", 1203, BUTTON, "Reset", (264, 190, 332, 212)),
    ("IDC_HSEPERATOR2", 4790, SEPARATOR, "", (8, 220, 332, 221)),
    ("IDC_CHK_ON_DEHISSER", 1095, CHECKBOX, "DeHisser:", (8, 228, 200, 248)),
    ("IDC_B_DEHISSER_FILTER", 1139, BUTTON, "FFT filter...", (220, 226, 332, 248)),
    ("IDC_FADE_DEHISS_NR", 1097, HFADER, "DeHisser noise reduction slider", (8, 252, 260, 280)),
    ("IDC_ED_DEHISSER", 1205, NUMBERBOX, "", (268, 256, 332, 276)),
    ("IDC_STATIC_DEHISSER_TEXT", 4897, TEXT, "Noise level:", (8, 292, 100, 308)),
    ("IDC_CB_PRESET_DEHISSER", 1207, COMBOBOX, "", (104, 288, 240, 310)),
    ("IDC_B_RESET_DEHISSER", 1202, BUTTON, "Reset", (264, 288, 332, 310)),
]

# The advanced denoiser dialog: step 1 (the noise sample) on the left, step
# 2 (the strengths) on the right, the buttons and the tips panel below.
ADVANCED_SIZE = (700, 560)
ADVANCED = [
    ("IDC_TITLE_CAPTION", 5831, CAPTION, "Denoiser - Advanced settings", (8, 2, 400, 18)),
    ("IDC_FRAME_CLIENT", 4285, FRAME, "", (0, 22, 700, 560)),
    ("IDC_STATIC_EXPLANATION", 4797, TEXT,
     "The denoiser requires a sample of the noise to be removed (noise sample). The noise sample can be "
     "extracted from the original sound in step 1. The noise is removed in step 2.", (12, 26, 688, 62)),
    ("IDC_STATIC_STEP1", 1172, TEXT, "Step 1: Choose noise sample", (16, 72, 300, 88)),
    ("IDC_STATIC_NOISE_SAMPLE", 4798, TEXT, "Noise sample", (16, 94, 200, 110)),
    ("IDC_NOISE_PICTURE", 1104, PLAIN, "", (16, 112, 432, 200)),
    ("IDC_STATIC_SELECT", 4799, TEXT, "Select noise sample:", (16, 208, 180, 224)),
    ("IDC_CB_NOISE_SAMPLE", 812, COMBOBOX, "", (184, 204, 350, 226)),
    ("IDC_B_PLAY_SAMPLE", 197, BUTTON, "Play", (356, 204, 432, 226)),
    ("IDC_STATIC_DEFAULT", 4802, TEXT, "Set as default:", (16, 236, 180, 252)),
    ("IDC_B_DEFAULT", 664, BUTTON, "Default", (184, 232, 280, 254)),
    ("IDC_STATIC_EXTRACT", 5072, TEXT, "Extract new noise sample from track", (16, 262, 432, 278)),
    ("IDC_RADIO_CURSOR", 5001, RADIO, "Extract noise sample at play cursor position", (24, 282, 424, 302)),
    ("IDC_RADIO_SEARCH", 5002, RADIO, "Search for noise sample position:", (24, 304, 424, 324)),
    ("IDC_B_PREVIOUS", 401, BUTTON, "Previous", (40, 330, 140, 352)),
    ("IDC_B_PLAY_PASSAGE", 399, BUTTON, "Play", (146, 330, 246, 352)),
    ("IDC_B_NEXT", 834, BUTTON, "Next", (252, 330, 352, 352)),
    ("IDC_B_CREATE", 938, BUTTON, "Create noise sample", (24, 362, 220, 384)),
    ("IDC_B_SAVE_SAMPLE", 1107, BUTTON, "Save noise sample at...", (226, 362, 424, 384)),
    ("IDC_STATIC_STEP2", 1170, TEXT, "Step 2: Remove noise", (456, 72, 684, 88)),
    ("IDC_STATIC_LEVEL", 4800, TEXT, "Noise level", (456, 94, 560, 110)),
    ("IDC_FADE_DENOIS_NL", 1102, VFADER, "FadeDenoiserNoiseLevel", (470, 114, 520, 260)),
    ("IDC_EDIT_NL", 1175, EDITBOX, "", (456, 266, 540, 286)),
    ("IDC_STATIC_REDUCE", 4801, TEXT, "Reduce noise", (576, 94, 684, 110)),
    ("IDC_FADE_DENOIS_NR", 1101, VFADER, "FadeDenoiserNoiseReduction", (592, 114, 642, 260)),
    ("IDC_EDIT_NR", 1176, EDITBOX, "", (576, 266, 660, 286)),
    ("IDC_CHK_CAMCORDER", 1112, CHECKBOX, "Force camcorder noise removal", (456, 300, 688, 320)),
    ("IDC_CHK_VOICE", 1113, CHECKBOX, "Optimize for voice", (456, 324, 688, 344)),
    ("IDC_CHK_REMOVED", 1111, CHECKBOX, "Hear only removed noise", (456, 348, 688, 368)),
    ("IDC_B_RESET", 198, BUTTON, "Reset", (456, 384, 540, 406)),
    ("IDC_IE_PLAY", 1128, BUTTON, "PLAY", (8, 426, 88, 448)),
    ("IDC_IE_STOP", 1127, BUTTON, "STOP", (92, 426, 172, 448)),
    ("IDC_SHOW_HINTS", 1093, BUTTON, ">>", (400, 426, 440, 448)),
    ("ID_HELP", 57670, BUTTON, "Help", (444, 426, 524, 448)),
    ("IDOK", 1, BUTTON, "OK", (528, 426, 608, 448)),
    ("IDCANCEL", 2, BUTTON, "Cancel", (612, 426, 692, 448)),
    ("IDC_RECT_HINTS_FRAME", 1068, FRAME, "", (8, 456, 692, 552)),
    ("IDC_HINTS_TEXT", 1067, TEXT, "Tips ...", (17, 462, 550, 548)),
    ("IDC_HIDE_HINTS", 1069, CHECKBOX, "Hide tips", (563, 524, 683, 544)),
    ("IDC_FRAME_SUBLINE", 4223, FRAME, "", (8, 420, 692, 421)),
]

COMPRESSOR = [
    ("IDC_CHK_ON_COMPRESSOR", 1210, CHECKBOX, "Compressor", (8, 8, 200, 28)),
    ("IDC_STATIC_TEXT1", 4797, TEXT, "Strength:", (8, 44, 100, 60)),
    ("IDC_FADE_COMP_RATIO", 1102, HFADER, "Compressor ratio slider", (8, 64, 260, 92)),
    ("IDC_ED_COMPRESSOR", 1211, EDITBOX, "", (268, 68, 332, 88)),
    ("IDC_STATIC_TEXT2", 4798, TEXT, "Preset:", (8, 110, 100, 126)),
    ("IDC_CB_PRESET_COMPRESSOR", 1212, COMBOBOX, "", (104, 106, 332, 128)),
    ("IDC_HSEPERATOR1", 4789, SEPARATOR, "", (8, 288, 332, 289)),
    ("IDC_B_RESET_COMPRESSOR", 1213, BUTTON, "Reset", (264, 292, 332, 314)),
]

STEREO = [
    ("IDC_CHK_ON_STEREOFX", 1217, CHECKBOX, "StereoFX", (8, 8, 200, 28)),
    ("IDC_STATIC_TEXT1", 4797, TEXT, "Presets:", (8, 40, 100, 56)),
    ("IDC_CB_PRESET_STEREOFX", 1216, COMBOBOX, "", (104, 36, 332, 58)),
    ("IDC_STATIC_TEXT2", 4798, TEXT, "Stereo width:", (8, 74, 200, 90)),
    ("IDC_FADE_STEREO_WIDTH", 1214, HFADER, "SliderStereoWidth", (8, 94, 260, 122)),
    ("IDC_ED_STEREO_WIDTH", 1215, NUMBERBOX, "", (268, 98, 332, 118)),
    ("IDC_STATIC_TEXT3", 4799, TEXT, "Balance:", (8, 140, 200, 156)),
    ("IDC_FADE_BALANCE", 1218, HFADER, "Balance slider", (8, 160, 332, 188)),
    ("IDC_ED_BALANCE_L", 1219, EDITBOX, "", (8, 196, 72, 216)),
    ("IDC_STATIC_TEXT4", 4800, TEXT, "Left", (76, 198, 130, 214)),
    ("IDC_ED_BALANCE_R", 1221, EDITBOX, "", (214, 196, 278, 216)),
    ("IDC_STATIC_TEXT5", 4801, TEXT, "Right", (282, 198, 332, 214)),
    ("IDC_HSEPERATOR1", 4789, SEPARATOR, "", (8, 288, 332, 289)),
    ("IDC_B_RESET_STEREOFX", 1220, BUTTON, "Reset", (264, 292, 332, 314)),
]


def main():
    os.makedirs(SKINS, exist_ok=True)
    write_template(2661, ["Audio cleaning: the preview (564) with its slider (584), time display (1121) and",
                          "transport (1131, 1126-1129), the pages under the tab control (1130), the object row,",
                          "the buttons and the tips panel (1067-1069). The skin \"CDlgAudioCleaning.ini\" places them."],
                   DIALOG_SIZE, "WS_POPUP|WS_CAPTION|WS_SYSMENU", "Audio cleaning", DIALOG)
    write_skin("CDlgAudioCleaning.ini", "dialog", "CDlgAudioCleaning", "Audio cleaning", "JXGUIRequesterDialog",
               DIALOG_SIZE, DIALOG, SLIDER_TEMPLATES)
    write_slider_templates()
    pages = [(2662, "CACEqualizer", "Equalizer", "equalizer page: ten band faders with their values and labels.",
              EQUALIZER, EQ_SKIN_PLACES),
             (2663, "CACDenoiserDehisser", "Noise reduction", "noise reduction page.", NOISE, None),
             (2664, "CACCompressor", "Compressor", "compressor page: the strength fader and the presets.",
              COMPRESSOR, None),
             (2665, "CACStereoFX", "Stereo FX", "stereo page: width and balance with their values.", STEREO, None)]
    write_template(988, ["The advanced denoiser: the noise sample (812, 1104, 197, 664), taking one at the play",
                         "cursor or from a found passage (5001, 5002, 401, 399, 834, 938, 1107), the strengths",
                         "(1101, 1102, 1175, 1176, 1111-1113), the transport and the tips (1067-1069, 1093)."],
                   ADVANCED_SIZE, "WS_POPUP|WS_CAPTION|WS_SYSMENU", "Denoiser - Advanced settings", ADVANCED)
    write_skin("CDlgDenoisAdv.ini", "advanced denoiser dialog", "CDlgDenoisAdv", "Denoiser - Advanced settings",
               "JXGUIRequesterDialog", ADVANCED_SIZE, ADVANCED, "jxgui4_0_arranger_controls.ini")
    for number, name, text, comment, controls, places in pages:
        write_template(number, ["Audio cleaning, " + comment], PAGE_SIZE, "WS_CHILD", None, controls)
        write_skin(name + ".ini", text.lower() + " page", name, text, "JXGUIDialog", PAGE_SIZE, controls,
                   "jxgui4_0_arranger_controls.ini", places)
    return 0


if __name__ == "__main__":
    sys.exit(main())
