#!/usr/bin/env python3
"""Writes the skins of the video cleaning dialog and its brightness/contrast
page, data/Bitmaps/jxgui.4.0/CVideoCleaningDlg.ini and CVCBrightnessContrast.ini,
on the looks of jxgui4_0_controls.ini: the dialog with its caption band, the
object's name, the bypass box and the buttons; the page with three columns of
switch, vertical slider, number and presets, and the automatic buttons."""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")


def section(name, kind, template, rect, style=None):
    lines = ["[%s]" % name, "type = %s" % kind, "create = subclass", "template = %s" % template,
             "position = %d, %d, %d, %d" % rect]
    if style:
        lines.append("style = %s" % style)
    return "\n".join(lines) + "\n"


def dialog(name, text, template, size):
    return ("[dialog]\nname = %s\ntext = %s\ntemplate = %s\nposition = 0, 0, %d, %d\n"
            "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n" %
            (name, text, template, size[0], size[1]))


def cleaning_dialog():
    parts = ["; Skin of the video cleaning dialog.  Written by tools/skins/make_cleaning_skin.py.\n",
             dialog("CVideoCleaningDlg", "Video cleaning", "JXGUIRequesterDialog", (640, 460)),
             section("IDC_OBJECT_NAME", "CJX_Static", "JXGUIRequesterText", (16, 280, 336, 296)),
             section("IDC_IE_BYPASS_ALL", "CJX_UniButton", "JXGUICheckBox", (16, 304, 336, 322),
                     "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"),
             section("IDC_IE_APPLYTOALL", "CJX_UniButton", "JXGUIButton", (352, 424, 452, 446)),
             section("IDOK", "CJX_UniButton", "JXGUIButton", (460, 424, 536, 446)),
             section("IDCANCEL", "CJX_UniButton", "JXGUIButton", (544, 424, 624, 446))]
    return "\n".join(parts)


def brightness_page():
    parts = ["; Skin of the video cleaning dialog's brightness/contrast page.  Written by "
             "tools/skins/make_cleaning_skin.py.\n",
             dialog("CVCBrightnessContrast", "Brightness/Contrast", "JXGUIDialog", (264, 324))]
    columns = [("BRIGHTNESS", "IDC_ON_BRIGHTNESS"), ("BRIGHTGAMMA", "IDC_ON_BRIGHTGAMMA"),
               ("CONTRAST", "IDC_ON_CONTRAST")]
    for i, (name, switch) in enumerate(columns):
        x = 6 + i * 86
        parts.append(section(switch, "CJX_UniButton", "JXGUICheckBox", (x, 6, x + 82, 24),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"))
        parts.append(section("IDC_IE_SLIDER_" + name, "CJX_Fader", "JXGUIFaderVertical", (x + 27, 30, x + 55, 184),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP"))
        parts.append(section("IDC_IE_ED_" + name, "CJX_Edit", "JXGUIEditFramed", (x + 17, 192, x + 65, 212),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER"))
        # The presets in rows of their own, wide enough for their texts.
        parts.append(section("IDC_IE_PRESET_" + name, "CJX_ComboBox", "JXGUIComboBox",
                             (6, 220 + i * 26, 258, 242 + i * 26), "WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST"))
    parts.append(section("IDC_AUTO_EXPOSURE", "CJX_UniButton", "JXGUICheckBox", (6, 300, 110, 322),
                         "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX"))
    parts.append(section("IDC_AUTO_COLOR", "CJX_UniButton", "JXGUICheckBox", (116, 300, 200, 322),
                         "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX"))
    parts.append(section("IDC_IE_RST_BRIGHTCONTRAST", "CJX_UniButton", "JXGUIButton", (206, 300, 258, 322)))
    return "\n".join(parts)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, text in (("CVideoCleaningDlg.ini", cleaning_dialog()), ("CVCBrightnessContrast.ini", brightness_page())):
        with open(os.path.join(OUT, name), "w", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
