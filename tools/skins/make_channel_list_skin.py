#!/usr/bin/env python3
"""Writes the TV channel list's skin below data/Bitmaps/jxgui.4.0/vcr/:
CBDAAdvancedOptions.ini (the LNB configuration's controls),
CChannelPropertyPage_DVBS.ini, _DVBT.ini and _DVBC.ini (the digital
receivers' channel pages), CChannelPropertyPage_Analog.ini (the analog
TV card's channel page),
CVCRChannelList.ini (the controls in the looks of the folder's
jxgui4_0_controls.ini, the list's item template in [initialization]) and
the item pictures jxgui4_0_vcr_channellist.bmp (normal) and
jxgui4_0_vcr_channellist_sel.bmp (selected): three rows of 200 x 44, an
open folder, a closed folder and a channel.

Run from anywhere:  python3 tools/skins/make_channel_list_skin.py
The output is committed; it is the same on every run.
"""
import os
import sys

from make_skins import Picture, write_file

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0", "vcr")
WIDTH, ROW = 200, 44

CONTROLS = [
    ("IDC_TITLE_CAPTION", "CJX_Static", "JXGUIRequesterText"),
    ("IDC_VCR_CHANNELLIST_CLOSE", "CJX_UniButton", "JXGUIButton"),
    ("IDC_VCR_CHANNELLIST_ADVANCED", "CJX_UniButton", "JXGUIButton"),
    ("IDC_VCR_CHANNELLIST_HELP", "CJX_UniButton", "JXGUIButton"),
]


def items(selected):
    top, bottom = ((70, 104, 168), (40, 66, 120)) if selected else ((44, 50, 66), (28, 32, 44))
    p = Picture(WIDTH, 3 * ROW, bottom)
    for row in range(3):
        y = row * ROW
        p.gradient(0, y, WIDTH, y + ROW, top, bottom)
        p.frame(0, y, WIDTH, y + ROW, (96, 104, 124), (16, 18, 24))
        mark = (232, 200, 96) if row < 2 else (150, 190, 240)
        if row == 0:
            p.fill(4, y + 20, 14, y + 24, mark)  # open: a bar
        elif row == 1:
            p.fill(4, y + 20, 14, y + 24, mark)  # closed: a cross
            p.fill(7, y + 17, 11, y + 27, mark)
        else:
            p.fill(6, y + 19, 12, y + 25, mark)
    return p


def skin():
    parts = ["; Skin of the TV channel list.  Written by tools/skins/make_channel_list_skin.py.\n",
             "[dialog]\nname = CVCRChannelList\ntemplate = JXGUIRequesterDialog\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n"]
    for name, kind, look in CONTROLS:
        parts.append("[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n" % (name, kind, look))
    parts.append("; The list's items: pictures cut from the two state pictures, borders and text colours.\n"
                 "[initialization]\n"
                 "dib.standard = jxgui4_0_vcr_channellist.bmp\n"
                 "dib.selected = jxgui4_0_vcr_channellist_sel.bmp\n"
                 "placementVCRChannelListItem.expanded = 0 0 %d %d\n"
                 "placementVCRChannelListItem.collapsed = 0 %d %d %d\n"
                 "placementVCRChannelListItem = 0 %d %d %d\n"
                 "bordersVCRChannelListItem = 18 3 3 3\n"
                 "bordersVCRChannelListLogo = 18 2 4 2\n"
                 "textformatVCRChannelList = 240 220 150\n"
                 "textformatVCRChannelListChannel = 236 240 248\n"
                 "textformatVCRChannelListAdditionalInfo = 255 196 80\n"
                 "backgroundColor = 22 25 32\n"
                 % (WIDTH, ROW, ROW, WIDTH, 2 * ROW, 2 * ROW, WIDTH, 3 * ROW))
    return "\n".join(parts)


LNB_CONTROLS = [("IDC_TITLE_CAPTION", "CJX_Static", "JXGUIRequesterText"),
                ("IDOK", "CJX_UniButton", "JXGUIButton"), ("IDCANCEL", "CJX_UniButton", "JXGUIButton")]


def lnb_skin():
    parts = ["; Skin of the LNB configuration.  Written by tools/skins/make_channel_list_skin.py.\n",
             "[dialog]\nname = CBDAAdvanced\ntemplate = JXGUIRequesterDialog\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n"]
    for name, kind, look in LNB_CONTROLS:
        parts.append("[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n" % (name, kind, look))
    return "\n".join(parts)


PAGE_BUTTONS = ["IDC_DVB_START_SEARCH", "IDC_DVB_UP", "IDC_DVB_DOWN"]
PAGE_CHECKS = ["IDC_DVB_FAVOURITE", "IDC_DVB_REQUEST_EPG", "IDC_DVB_ALPHABETICAL", "IDC_DVB_SINGLE_TUNING"]
PAGE_METERS = ["IDC_DVB_QUALITY", "IDC_DVB_STRENGTH", "IDC_DVB_PROGRESS"]


def page_skin(kind):
    name = "CChannelPropertyPage_DVB" + kind
    parts = ["; Skin of a digital receiver's channel page.  Written by tools/skins/make_channel_list_skin.py.\n",
             "[dialog]\nname = %s\ntemplate = JXGUIDialog\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n" % name,
             "[IDC_TITLE_CAPTION]\ntype = CJX_Static\ncreate = subclass\ntemplate = JXGUIRequesterText\n"]
    buttons = PAGE_BUTTONS + (["IDC_DVB_MULTI_LNB"] if kind == "S" else [])
    for control in buttons:
        parts.append("[%s]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUIButton\n" % control)
    for control in PAGE_CHECKS:
        parts.append("[%s]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n" % control)
    for control in PAGE_METERS:
        parts.append("[%s]\ntype = CJX_PeakMeterCtrl\ncreate = subclass\ntemplate = JXGUIProgressBar\n" % control)
    return "\n".join(parts)


ANALOG_BUTTONS = ["IDC_ANALOG_FINE_DOWN", "IDC_ANALOG_FINE_UP", "IDC_ANALOG_FINE_RESET", "IDC_ANALOG_UP",
                  "IDC_ANALOG_DOWN", "IDC_ANALOG_ADD", "IDC_ANALOG_REMOVE", "IDC_ANALOG_START_SEARCH"]


def analog_skin():
    parts = ["; Skin of the analog TV card's channel page.  Written by tools/skins/make_channel_list_skin.py.\n",
             "[dialog]\nname = CChannelPropertyPage_Analog\ntemplate = JXGUIDialog\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n",
             "[IDC_TITLE_CAPTION]\ntype = CJX_Static\ncreate = subclass\ntemplate = JXGUIRequesterText\n"]
    for control in ANALOG_BUTTONS:
        parts.append("[%s]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUIButton\n" % control)
    parts.append("[IDC_ANALOG_FINE_SEARCH]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICheckBox\n")
    parts.append("[IDC_ANALOG_PROGRESS]\ntype = CJX_PeakMeterCtrl\ncreate = subclass\ntemplate = JXGUIProgressBar\n")
    return "\n".join(parts)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_file(OUT, "jxgui4_0_vcr_channellist.bmp", items(False).bmp_bytes())
    write_file(OUT, "jxgui4_0_vcr_channellist_sel.bmp", items(True).bmp_bytes())
    with open(os.path.join(OUT, "CVCRChannelList.ini"), "w", newline="\n", encoding="utf-8") as f:
        f.write(skin())
    with open(os.path.join(OUT, "CBDAAdvancedOptions.ini"), "w", newline="\n", encoding="utf-8") as f:
        f.write(lnb_skin())
    with open(os.path.join(OUT, "CChannelPropertyPage_Analog.ini"), "w", newline="\n", encoding="utf-8") as f:
        f.write(analog_skin())
    for kind in ("S", "T", "C"):
        with open(os.path.join(OUT, "CChannelPropertyPage_DVB%s.ini" % kind), "w", newline="\n", encoding="utf-8") as f:
            f.write(page_skin(kind))
    return 0


if __name__ == "__main__":
    sys.exit(main())
