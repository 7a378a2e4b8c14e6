#!/usr/bin/env python3
"""Writes the skin of the "Output DV" dialog into data/Bitmaps/jxgui.4.0/:
CTransmitDlg.ini.  The dialog template places the controls; the skin gives
them the looks of the folder's jxgui4_0_controls.ini.  The dialog enrols
the control names below with their numbers.

Run from anywhere:  python3 tools/skins/make_transmit_skins.py
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

BUTTON = ("CJX_UniButton", "JXGUIButton")
TEXT = ("CJX_Static", "JXGUIRequesterText")
COMBO = ("CJX_ComboBox", "JXGUIComboBox")

TRANSMIT = [("IDC_STATIC_TITLE_CAPTION", TEXT), ("IDC_DV_DEVICECOMBO", COMBO)] + [(name, BUTTON) for name in (
    "IDC_DV_OUTPUT", "IDC_DV_CANCELOUTPUT", "IDC_DV_RESCAN", "DV_REC_DEVPLAY", "DV_REC_DEVSTOP", "DV_REC_DEVFFW",
    "DV_REC_DEVFBW", "DV_REC_DEVPAUSE", "IDC_OK")]


def skin(name, title, controls):
    parts = ["; Skin of %s.  Written by tools/skins/make_transmit_skins.py.\n" % title,
             "[dialog]\nname = %s\ntext = %s\ntemplate = JXGUIRequesterDialog\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n" % (name, title)]
    for control, (kind, look) in controls:
        parts.append("[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n" % (control, kind, look))
    return "\n".join(parts)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "CTransmitDlg.ini"), "w", newline="\n", encoding="utf-8") as f:
        f.write(skin("CTransmitDlg", "Output DV", TRANSMIT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
