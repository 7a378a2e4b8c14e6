#!/usr/bin/env python3
"""Writes the skin of the news panel that drops down from the main screen's
"News" button, data/Bitmaps/jxgui.4.0/mainscreen/NewsFeedControlDlg.ini: the
panel on the dialog ground of the jxgui.4.0 skin, its caption, its category
buttons, its help and update buttons and its description.

Run from anywhere:  python3 tools/skins/make_newsfeed_skin.py [data folder]
The output is committed; run the script again after changing it.  It uses
the Python standard library only and writes the same bytes on every run."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

CONTROLS = [
    ("IDC_TITLE_CAPTION", "CJX_Static", "JXGUIRequesterText"),
    ("IDC_BUTTON_NFC_HELP", "CJX_UniButton", "JXGUIButton"),
    ("IDC_BUTTON_SALE_ITEMS", "CJX_UniButton", "JXGUIMessageButton"),
    ("IDC_BUTTON_UPDATE_ITEMS", "CJX_UniButton", "JXGUIMessageButton"),
    ("IDC_BUTTON_WORKSHOP_ITEMS", "CJX_UniButton", "JXGUIMessageButton"),
    ("IDC_NFC_DESCRIPTION_CAPTION", "CJX_Static", "JXGUIRequesterText"),
    ("IDC_NFC_BUTTON_UPDATE", "CJX_UniButton", "JXGUIButton"),
]


def skin():
    text = ("; Skin of the news panel below the main screen's \"News\" button.  Written by\n"
            "; tools/skins/make_newsfeed_skin.py.\n\n"
            "[dialog]\nname = NewsFeedControlDlg\ntemplate = JXGUIDialog\n"
            "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n")
    for name, kind, template in CONTROLS:
        text += "\n[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n" % (name, kind, template)
    return text


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data")
    out = os.path.join(data, "Bitmaps", "jxgui.4.0", "mainscreen")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "NewsFeedControlDlg.ini"), "w", newline="\n") as f:
        f.write(skin())
    return 0


if __name__ == "__main__":
    sys.exit(main())
