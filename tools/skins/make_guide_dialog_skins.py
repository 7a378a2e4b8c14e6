#!/usr/bin/env python3
"""Writes the skins of the programme guide's dialogs below
data/Bitmaps/jxgui.4.0/vcr/: CEPGDlg.ini (the timer dialog),
CEPGManualEditDlg.ini (a planned recording by hand), CEPGExtendedInfoDlg.ini
(a programme's details), CEPGSettingsDlg.ini (the guide's settings) and
CEPGOverViewSearch.ini (the search page and tip list) and
CEPGOverViewProgramm.ini (the programme grid page) and CEPGOverView.ini
(the guide's main window), in the looks of the
folder's jxgui4_0_controls.ini.  The item looks of their lists come from
jxgui4_0_epg_controls.ini (tools/skins/make_guide_skin.py).

Run from anywhere:  python3 tools/skins/make_guide_dialog_skins.py
The output is committed; it is the same on every run.
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0", "vcr")

BUTTON = ("CJX_UniButton", "JXGUIButton")
TEXT = ("CJX_Static", "JXGUIRequesterText")
CHECK = ("CJX_UniButton", "JXGUICheckBox")

TIMER = [("IDC_TITLE_CAPTION",) + TEXT, ("IDC_EPG_CHANNEL",) + TEXT, ("IDC_EPG_CHANNEL_LIST",) + BUTTON,
         ("IDC_EPG_RECORD",) + BUTTON, ("IDC_EPG_MORE_INFO",) + BUTTON, ("IDC_EPG_UPDATE_DATA",) + BUTTON,
         ("IDC_EPG_MANUAL",) + BUTTON, ("IDC_EPG_REMOVE",) + BUTTON, ("IDC_EPG_EDIT",) + BUTTON,
         ("IDC_EPG_RECORD_LIST_TITLE",) + TEXT, ("IDC_EPG_PROGRESS_TEXT",) + TEXT, ("IDOK",) + BUTTON,
         ("IDCANCEL",) + BUTTON, ("IDC_EPG_HELP",) + BUTTON] + \
        [("IDC_EPG_DAY%d" % day,) + BUTTON for day in range(7)]

MANUAL = [("IDC_TITLE_CAPTION",) + TEXT, ("IDOK",) + BUTTON, ("IDCANCEL",) + BUTTON,
          ("IDC_SS_START",) + BUTTON, ("IDC_SS_END",) + BUTTON, ("IDC_MANUAL_FOLDER",) + BUTTON,
          ("IDC_MANUAL_NEXT",) + BUTTON, ("IDC_MANUAL_PREVIOUS",) + BUTTON]

DETAILS = [("IDC_TITLE_CAPTION",) + TEXT, ("IDC_EPGINFO_RECORD",) + BUTTON, ("IDCANCEL",) + BUTTON,
           ("IDC_EPGINFO_HELP",) + BUTTON]

SETTINGS = [("IDC_TITLE_CAPTION",) + TEXT, ("IDOK",) + BUTTON, ("IDCANCEL",) + BUTTON,
            ("IDC_EPGSETTINGS_HELP",) + BUTTON, ("IDC_EPG_DELETE_DATA",) + CHECK,
            ("IDC_EPG_SHOW_PICTURES",) + CHECK, ("IDC_EPG_SYNCHRONIZED",) + CHECK]

SEARCH = [("IDC_EPG_SEARCH_START",) + BUTTON, ("IDC_EPG_SEARCH_MORE_INFO",) + BUTTON, ("IDOK",) + BUTTON,
          ("IDC_EPG_SEARCH_HELP",) + BUTTON, ("IDC_EPG_SEARCH_LABEL",) + TEXT]

GRID = [("IDC_EPG_DAYS", "CJX_ComboBox", "JXGUIComboBox"), ("IDC_EPG_DAY_TIMES", "CJX_ComboBox", "JXGUIComboBox")]

OVERVIEW = [("IDC_TITLE_CAPTION",) + TEXT, ("IDC_EPG_OVERVIEW_PROGRAM",) + BUTTON,
            ("IDC_EPG_OVERVIEW_SEARCH",) + BUTTON, ("IDC_EPG_OVERVIEW_TIPS",) + BUTTON,
            ("IDC_EPG_OVERVIEW_SETUP",) + BUTTON, ("IDC_EPG_OVERVIEW_CLOSE",) + BUTTON,
            ("IDC_EPG_OVERVIEW_HELP",) + BUTTON, ("IDC_EPG_STC_PROGRESS",) + TEXT, ("IDC_EPG_STC_PERCENT",) + TEXT]


# The dialogs with a title of their own show the message box's caption band
# (no platform frame above it; the band drags the window); the pages shown
# inside the guide's window keep the plain dialog ground.
CAPTIONED = ("CEPGDlg", "CEPGManualEditDlg", "CEPGExtendedInfoDlg", "CEPGSettingsDlg", "CEPGOverView")


def skin(title, name, controls):
    template = "JXGUIRequesterDialog" if name in CAPTIONED else "JXGUIDialog"
    parts = ["; Skin of the %s.  Written by tools/skins/make_guide_dialog_skins.py.\n" % title,
             "[dialog]\nname = %s\ntemplate = %s\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n" % (name, template)]
    for control, kind, look in controls:
        parts.append("[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n" % (control, kind, look))
    return "\n".join(parts)


def main():
    os.makedirs(OUT, exist_ok=True)
    for file, title, name, controls in (("CEPGDlg.ini", "programme guide's timer dialog", "CEPGDlg", TIMER),
                                        ("CEPGManualEditDlg.ini", "manual recording entry", "CEPGManualEditDlg",
                                         MANUAL),
                                        ("CEPGExtendedInfoDlg.ini", "programme details", "CEPGExtendedInfoDlg",
                                         DETAILS),
                                        ("CEPGSettingsDlg.ini", "guide settings", "CEPGSettingsDlg", SETTINGS),
                                        ("CEPGOverViewSearch.ini", "guide's search page", "CEPGOverViewSearch",
                                         SEARCH),
                                        ("CEPGOverViewProgramm.ini", "guide's programme grid", "CEPGOverViewProgramm",
                                         GRID),
                                        ("CEPGOverView.ini", "guide's main window", "CEPGOverView", OVERVIEW)):
        with open(os.path.join(OUT, file), "w", newline="\n", encoding="utf-8") as f:
            f.write(skin(title, name, controls))
    return 0


if __name__ == "__main__":
    sys.exit(main())
