#!/usr/bin/env python3
"""Writes the skin of the content library dialog,
data/Bitmaps/jxgui.4.0/CTWDBDialog.ini (its controls on the dialog's look and
the values of its two tree-list views), and the picture that pulses over the
result list while the catalogue is awaited, data/Bitmaps/wait_for_server.bmp.
Uses the Python standard library only; writes the same bytes on every run."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data", "Bitmaps")
OUT = os.path.join(DATA, "jxgui.4.0")

BUTTONS = ["IDC_TITLE_X", "IDC_TITLE_MINIMIZE", "IDC_TITLE_MAXIMIZE", "IDC_TITLE_RESTORE",
           "IDC_TWDBDLG_START_SEARCH", "IDC_TWDBDLG_START_SEARCHEX", "IDC_TWDBDLG_OPEN_BROWSER",
           "IDC_IE_STOP", "IDC_IE_PLAY", "IDC_OCL_DLG_DIRBTN", "IDC_TWDBDLG_PREV", "IDC_TWDBDLG_NEXT",
           "IDC_TWDBDLG_TAKE_AND_DOWNLOAD", "IDC_TWDBDLG_TAKE_AND_DOWNLOAD_ALL", "IDC_TWDBDLG_MY_ACCOUNT",
           "IDCANCEL"]
CHECKS = ["IDC_QDL_DLG_VIEW_ALL", "IDC_OCL_DLG_TAKE_INTO_VIP"]
# The buttons' template places at the button picture's height, 22 pixels, so
# that none stands on a black band below its picture; the dialog moves them
# when it is sized.
POSITIONS = {"IDC_TWDBDLG_START_SEARCH": (321, 32, 381, 54), "IDC_TWDBDLG_START_SEARCHEX": (387, 32, 468, 54),
             "IDC_TWDBDLG_OPEN_BROWSER": (474, 32, 498, 54), "IDC_IE_STOP": (12, 513, 72, 535),
             "IDC_IE_PLAY": (78, 513, 138, 535), "IDC_OCL_DLG_DIRBTN": (756, 545, 786, 567),
             "IDC_TWDBDLG_PREV": (540, 575, 630, 597), "IDC_TWDBDLG_NEXT": (636, 575, 726, 597),
             "IDC_TWDBDLG_TAKE_AND_DOWNLOAD": (12, 618, 216, 640),
             "IDC_TWDBDLG_TAKE_AND_DOWNLOAD_ALL": (540, 618, 744, 640),
             "IDC_TWDBDLG_MY_ACCOUNT": (12, 644, 117, 666), "IDCANCEL": (750, 644, 840, 666)}
STATICS = ["IDC_STATIC_SEARCH", "IDC_TWDBDLG_HEADLINE", "IDC_TWDBDLG_TXT_CONTENTPATH", "IDC_QDL_DLG_STATIC_SORT",
           "IDC_STATIC_INFO", "IDC_TWDBDLG_FILENAME", "IDC_TWDBDLG_PRICE", "IDC_TWDBDLG_FILESIZE",
           "IDC_TWDBDLG_RESOLUTION", "IDC_TWDBDLG_DESCRIPTION", "IDC_TWDBDLG_SHOPPINGCART", "IDC_STATUS_TEXT"]


def section(name, kind, template, extra=""):
    return "[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n%s\n" % (name, kind, template, extra)


def skin():
    parts = ["; Skin of the content library dialog.  Written by tools/skins/make_contentlib_skin.py.\n\n"
             "; The buttons keep their template places at the button picture's height, 22\n"
             "; pixels; the dialog moves them when it is sized.\n\n"
             "[dialog]\nname = CTWDBDialog\ntext = Ferlow - the Online Content Library\n"
             "template = JXGUIRequesterDialog\ncontrolTemplateFile = jxgui4_0_controls.ini\n"
             "dialogIniFlags = JXBDD_FLAG_NONE\n\n"]
    parts.append(section("IDC_STATIC_TITLE_CAPTION", "CJX_Static", "JXGUIRequesterText"))
    for name in BUTTONS:
        place = POSITIONS.get(name)
        parts.append(section(name, "CJX_UniButton", "JXGUIButton",
                             "position = %d, %d, %d, %d\n" % place if place else ""))
    for name in CHECKS:
        parts.append(section(name, "CJX_UniButton", "JXGUICheckBox"))
    for name in STATICS:
        parts.append(section(name, "CJX_Static", "JXGUIRequesterText"))
    parts.append(section("IDC_TWDBDLG_EDIT_SEARCH", "CJX_Edit", "JXGUIEditFramed",
                         "style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL\n"))
    parts.append(section("IDC_QDL_DLG_COMBO_SORT", "CJX_ComboBox", "JXGUIComboBox"))
    # The two views: the tree's parts for a picture of 120 x 120, the list's
    # background; both take their framed grounds from one control template.
    parts.append("[IDC_OCL_DLG_TREEVIEW]\ntemplate = JXGUIContentLibraryViews\njxtlc_tree_placement = 0, 0, 120, 120\n"
                 "jxtlc_tree_vscroll = 105, 26, 119, 79\njxtlc_tree_faderup = 105, 1, 119, 26\n"
                 "jxtlc_tree_faderdown = 105, 79, 119, 104\njxtlc_tree_hscroll = 26, 105, 79, 119\n"
                 "jxtlc_tree_faderleft = 1, 105, 26, 119\njxtlc_tree_faderright = 79, 105, 104, 119\n"
                 "jxtlc_tree_treelist = 0, 0, 105, 105\njxtlc_tree_border = 30, 32, 45, 46\n\n")
    parts.append("[IDC_OCL_DLG_CONTENT]\ntemplate = JXGUIContentLibraryViews\njxtlc_content_placement = 120, 0, 240, 120\n"
                 "jxtlc_content_border = 30, 30, 45, 45\njxtlc_content_bkgcolor = 28 32 40\n")
    return "".join(parts)


def wait_picture(width=64, height=64):
    """A ring of eight dots on magenta, 24-bit bottom-up BMP."""
    import math
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            colour = (255, 0, 255)
            for i in range(8):
                angle = i * math.pi / 4
                cx = width / 2 + math.cos(angle) * 22
                cy = height / 2 + math.sin(angle) * 22
                if (x - cx) ** 2 + (y - cy) ** 2 <= 36:
                    shade = 60 + i * 20
                    colour = (shade, shade, 200)
            row += bytes((colour[2], colour[1], colour[0]))
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    data = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "CTWDBDialog.ini"), "w", newline="\n") as f:
        f.write(skin())
    with open(os.path.join(DATA, "wait_for_server.bmp"), "wb") as f:
        f.write(wait_picture())
    return 0


if __name__ == "__main__":
    sys.exit(main())
