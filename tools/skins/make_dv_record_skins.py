#!/usr/bin/env python3
"""Writes the DV recording's skins below data/Bitmaps/jxgui.4.0/:
CDVRecord.ini (DV), CDVRecord_DV2MPEG.ini (DV as MPEG), CDVRecord_HDV.ini
(HDV) and CDVRecordList.ini (the recording list), in the looks of the
folder's jxgui4_0_controls.ini. The three recording skins differ only in
their name and in the engine's output options, which DV as MPEG and HDV
show. Standard library only; the same bytes on every run."""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "Bitmaps", "jxgui.4.0")

BUTTONS = ["IDC_DV_FOLDER", "IDC_DV_ORIGINAL_SIZE", "IDC_DV_RECORD_LIST", "IDC_DV_MARK_START",
           "IDC_DV_MARK_END", "IDC_DV_RECORD", "IDC_DV_STOP", "IDC_DV_SNAPSHOT", "IDC_DV_TAPE_STOP",
           "IDC_DV_TAPE_PAUSE", "IDC_DV_TAPE_PLAY", "IDC_DV_TAPE_STEP_BACK", "IDC_DV_TAPE_STEP_FORWARD",
           "IDC_DV_TAPE_REWIND", "IDC_DV_TAPE_FAST_FORWARD", "IDC_DV_SEEK", "IDC_DV_EDITING_OPTIONS",
           "IDOK", "IDCANCEL"]
CHECKS = ["IDC_DV_RECORD_AUDIO", "IDC_DV_AUDIO_PREVIEW", "IDC_DV_VIDEO_PREVIEW", "IDC_DV_AUTO_START"]
# The window's "x" is the caption's close box: the message box's small picture
# button, no tab stop and no focus frame, 3 pixels from the right edge and 4
# from the top of the 720 pixels wide dialog, inside its 19 pixels caption band.
CLOSE = "[IDC_DV_CLOSE]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICaptionClose\n" \
        "position = 703, 4, 717, 18\n"


def section(name, kind, look):
    return "[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n" % (name, kind, look)


def record_skin(name, text, engine):
    parts = ["; Skin of \"%s\".  Written by tools/skins/make_dv_record_skins.py.\n" % text,
             "[dialog]\nname = %s\ntext = %s\ntemplate = JXGUIRequesterDialog\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n" % (name, text),
             section("IDC_STATIC_TITLE_CAPTION", "CJX_Static", "JXGUIRequesterText"), CLOSE]
    buttons = BUTTONS + (["IDC_DV_OUTPUT_OPTIONS"] if engine else [])
    parts += [section(b, "CJX_UniButton", "JXGUIButton") for b in buttons]
    parts += [section(c, "CJX_UniButton", "JXGUICheckBox") for c in CHECKS]
    return "\n".join(parts)


def list_skin():
    parts = ["; Skin of the recording list.  Written by tools/skins/make_dv_record_skins.py.\n",
             "[dialog]\nname = CDVRecordList\ntext = Recording list\ntemplate = JXGUIRequesterDialog\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n",
             section("IDC_STATIC_TITLE_CAPTION", "CJX_Static", "JXGUIRequesterText"),
             section("IDC_DV_RECLIST_DELETE", "CJX_UniButton", "JXGUIButton"),
             # The "x" is the caption's close box, as in the recording dialogs.
             "[IDC_DV_RECLIST_CLOSE]\ntype = CJX_UniButton\ncreate = subclass\ntemplate = JXGUICaptionClose\n"
             "position = 253, 3, 267, 17\n",
             section("IDOK", "CJX_UniButton", "JXGUIButton"),
             # The list: the tree-list view's framed ground, its scroll bar at
             # the right, the rows inside the frame. The picture's arrow caps
             # stand at rows 2 to 26 and 79 to 103: the bottom border holds
             # the lower cap whole, and the track and the buttons lie on them.
             "[IDC_DV_RECLIST_LIST]\ntemplate = JXGUIRecordListView\nplacement = 0, 1, 120, 120\n"
             "borders = 30, 30, 45, 42\ntreelist = 5, 5, 103, 116\nvscroll = 105, 26, 119, 79\n"
             "faderUp = 105, 1, 119, 26\nfaderDown = 105, 79, 119, 104\n"]
    return "\n".join(parts)


def write(name, text):
    with open(os.path.join(OUT, name), "w", newline="\n", encoding="utf-8") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("CDVRecord.ini", record_skin("CDVRecord", "DV recording", False))
    write("CDVRecord_DV2MPEG.ini", record_skin("CDVRecord_DV2MPEG", "Record DV as MPEG", True))
    write("CDVRecord_HDV.ini", record_skin("CDVRecord_HDV", "HDV recording", True))
    write("CDVRecordList.ini", list_skin())
    return 0


if __name__ == "__main__":
    sys.exit(main())
