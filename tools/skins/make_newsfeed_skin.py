#!/usr/bin/env python3
"""Writes the skin of the news panel that drops down from the main screen's
"News" button, data/Bitmaps/jxgui.4.0/mainscreen/NewsFeedControlDlg.ini: the
panel on the dialog ground of the jxgui.4.0 skin, its caption, its category
buttons, its help and update buttons and its description; and beside it
NewsFeedStates.bmp, the pictures the "News" button and the panel's first
category button take for a category: six button faces in a row, each the
standard and the pressed face of offers (the plain face), support (a blue
line along the lower edge) and tips (a green one).

Run from anywhere:  python3 tools/skins/make_newsfeed_skin.py [data folder]
The output is committed; run the script again after changing it.  It uses
the Python standard library only and writes the same bytes on every run."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_skins import Picture, button_face  # noqa: E402

# The categories' marks, in the order of the pictures: offers, support, tips.
MARKS = [None, (72, 140, 232), (96, 184, 88)]

CONTROLS = [
    ("IDC_TITLE_CAPTION", "CJX_Static", "JXGUIRequesterText"),
    ("IDC_BUTTON_NFC_HELP", "CJX_UniButton", "JXGUIButton"),
    ("IDC_BUTTON_SALE_ITEMS", "CJX_UniButton", "JXGUIMessageButton"),
    ("IDC_BUTTON_UPDATE_ITEMS", "CJX_UniButton", "JXGUIMessageButton"),
    ("IDC_BUTTON_WORKSHOP_ITEMS", "CJX_UniButton", "JXGUIMessageButton"),
    ("IDC_NFC_DESCRIPTION_CAPTION", "CJX_Static", "JXGUIRequesterText"),
    # At the button picture's height, 22 pixels, in the middle of the
    # template's place; the panel moves it below what it shows and keeps the
    # template's margins above and below it.
    ("IDC_NFC_BUTTON_UPDATE", "CJX_UniButton", "JXGUIButton", (9, 182, 114, 204)),
]


def skin():
    text = ("; Skin of the news panel below the main screen's \"News\" button.  Written by\n"
            "; tools/skins/make_newsfeed_skin.py.\n\n"
            "[dialog]\nname = NewsFeedControlDlg\ntemplate = JXGUIDialog\n"
            "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n")
    for name, kind, template, *place in CONTROLS:
        text += "\n[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n" % (name, kind, template)
        if place:
            text += "position = %d, %d, %d, %d\n" % place[0]
    return text


def state_pictures():
    """The six faces, 48 by 22 each, drawn with borders of 3 like every button
    face: the mark lies in the lower border, so it keeps its height."""
    strip = Picture(48 * 6, 22)
    for category, mark in enumerate(MARKS):
        for pressed in (0, 1):
            face = button_face("pressed" if pressed else "normal")
            if mark:
                face.fill(2, 19, 46, 21, mark)
            strip.blit(face, (2 * category + pressed) * 48, 0)
    return strip


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data")
    out = os.path.join(data, "Bitmaps", "jxgui.4.0", "mainscreen")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "NewsFeedControlDlg.ini"), "w", newline="\n") as f:
        f.write(skin())
    with open(os.path.join(out, "NewsFeedStates.bmp"), "wb") as f:
        # 24-bit: the buttons stretch their faces from true-colour pictures.
        f.write(state_pictures().bmp_bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
