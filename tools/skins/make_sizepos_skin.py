#!/usr/bin/env python3
"""Writes the skin of the size and position dialog,
data/Bitmaps/jxgui.4.0/CDlgVideoSizePosition.ini, on the looks of
jxgui4_0_controls.ini: the preview on the left; on the right the place, the
size and the crop, each with its numbers and units, the aspect lock, the
rotation knob with its angle, the mirrors and the reset; under the monitor
the position slider with PLAY, Stop and its steps and the time, the
source's size and the movie's format with the format buttons; below them the
monitor's four modes and the pick option; OK and Cancel."""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")


def section(name, kind, template, rect, style=None):
    lines = ["[%s]" % name, "type = %s" % kind, "create = subclass", "template = %s" % template,
             "position = %d, %d, %d, %d" % rect]
    if style:
        lines.append("style = %s" % style)
    return "\n".join(lines) + "\n"


EDIT = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER"
RADIO_FIRST = "WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON"
RADIO = "WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON"


def size_position_dialog():
    parts = ["; Skin of the size and position dialog.  Written by tools/skins/make_sizepos_skin.py.\n",
             "[dialog]\nname = CDlgVideoSizePosition\ntext = Size and position\ntemplate = JXGUIRequesterDialog\n"
             "position = 0, 0, 660, 520\ncontrolTemplateFile = jxgui4_0_controls.ini\n"
             "dialogControlTemplateFile = jxgui4_0_arranger_controls.ini\n"
             "dialogIniFlags = JXBDD_FLAG_NONE\n"]
    x0 = 352
    rows = [("IDC_LABEL_POSITION", 32, ["IDC_EDIT_X", "IDC_EDIT_Y"], ["IDC_POS_PIXELS", "IDC_POS_PERCENT"]),
            ("IDC_LABEL_SIZE", 96, ["IDC_EDIT_WIDTH", "IDC_EDIT_HEIGHT"], ["IDC_SIZE_PIXELS", "IDC_SIZE_PERCENT"]),
            ("IDC_LABEL_CROP", 186, ["IDC_EDIT_CROP_LEFT", "IDC_EDIT_CROP_TOP", "IDC_EDIT_CROP_WIDTH",
                                     "IDC_EDIT_CROP_HEIGHT"], ["IDC_CROP_PIXELS", "IDC_CROP_PERCENT"])]
    # The 3D morph corners below the rotation: corners 0 and 1 in one row, 2 and 3 in the next.
    corners = ["IDC_EDIT_QUAD%d_%s" % (c, a) for c in range(4) for a in "XY"]
    parts.append(section("IDC_LABEL_QUAD", "CJX_Static", "JXGUIRequesterText", (x0, 330, 644, 346)))
    for i, name in enumerate(corners):
        x, top = x0 + (i % 4) * 72, 350 + (i // 4) * 24
        parts.append(section(name, "CJX_Edit", "JXGUIEditFramed", (x, top, x + 50, top + 20), EDIT))
        parts.append(section(name.replace("IDC_EDIT_", "IDC_SPIN_"), "CJX_SpinButtonCtrl", "JXGUISpinButton",
                             (x + 50, top, x + 66, top + 20)))
    for i, name in enumerate(("IDC_QUAD_PIXELS", "IDC_QUAD_PERCENT")):
        x = x0 + i * 96
        parts.append(section(name, "CJX_UniButton", "JXGUIRadioButton", (x, 400, x + 90, 418),
                             RADIO_FIRST if i == 0 else RADIO))
    for label, top, edits, radios in rows:
        parts.append(section(label, "CJX_Static", "JXGUIRequesterText", (x0, top, 644, top + 16)))
        for i, name in enumerate(edits):
            x = x0 + i * 72
            parts.append(section(name, "CJX_Edit", "JXGUIEditFramed", (x, top + 20, x + 50, top + 40), EDIT))
            # Its spin button at its right.
            parts.append(section(name.replace("IDC_EDIT_", "IDC_SPIN_"), "CJX_SpinButtonCtrl", "JXGUISpinButton",
                                 (x + 50, top + 20, x + 66, top + 40)))
        for i, name in enumerate(radios):
            x = x0 + i * 96
            parts.append(section(name, "CJX_UniButton", "JXGUIRadioButton", (x, top + 46, x + 90, top + 64),
                                 RADIO_FIRST if i == 0 else RADIO))
    parts.append(section("IDC_KEEP_ASPECT", "CJX_UniButton", "JXGUICheckBox", (x0, 164, 496, 182),
                         "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"))
    parts.append(section("IDC_SOURCE_SIZE", "CJX_UniButton", "JXGUICheckBox", (500, 164, 644, 182),
                         "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"))
    # Beside the numbers: the place's top left and motion off, the size's fit
    # and default, the crop undone; at the button picture's height, 22
    # pixels, a pixel above and below the numbers' boxes.
    for name, rect in (("IDC_TO_TOP_LEFT", (500, 51, 568, 73)), ("IDC_POSITION_OFF", (572, 51, 644, 73)),
                       ("IDC_FIT_TO_FRAME", (500, 115, 568, 137)), ("IDC_DEFAULT_PLACEMENT", (572, 115, 644, 137)),
                       ("IDC_NO_CROP", (552, 229, 644, 251))):
        parts.append(section(name, "CJX_UniButton", "JXGUIButton", rect))
    parts.append(section("IDC_LABEL_ROTATION", "CJX_Static", "JXGUIRequesterText", (x0, 266, 440, 282)))
    parts.append(section("IDC_SLDR_SIZEPOS_ROTATION_CONTROL", "CJX_Knob", "JXGUIKnob", (x0, 286, x0 + 36, 322)))
    parts.append(section("IDC_EDIT_ANGLE", "CJX_Edit", "JXGUIEditFramed", (x0 + 48, 294, x0 + 112, 314), EDIT))
    # The position inside the object under the monitor, with its steps.
    parts.append(section("IDC_IE_POS_SLIDER", "CJX_Fader", "JXGUIFaderHorizontal", (16, 280, 164, 308),
                         "WS_CHILD | WS_VISIBLE | WS_TABSTOP"))
    for name, left, width in (("IDC_BUTTON_PLAY", 168, 40), ("IDC_BUTTON_STOP", 210, 36), ("IDC_BUTTON_HOME", 250, 26),
                              ("IDC_BUTTON_RW", 280, 26), ("IDC_BUTTON_FF", 310, 26)):
        parts.append(section(name, "CJX_UniButton", "JXGUIButton", (left, 282, left + width, 304)))
    parts.append(section("IDC_IE_TIME_DISPLAY", "CJX_Static", "JXGUIRequesterText", (16, 308, 164, 324)))
    # The source's size and the movie's format, with the buttons that change the format.
    parts.append(section("IDC_SOURCE_RES", "CJX_Static", "JXGUIRequesterText", (16, 360, 336, 376)))
    parts.append(section("IDC_FORMAT_TEXT", "CJX_Static", "JXGUIRequesterText", (16, 378, 336, 394)))
    parts.append(section("IDC_MOVIE_FORMAT", "CJX_UniButton", "JXGUIButton", (16, 400, 118, 422)))
    parts.append(section("IDC_FORMAT_FROM_PICTURE", "CJX_UniButton", "JXGUIButton", (122, 400, 256, 422)))
    parts.append(section("IDC_TITLE_EDITOR", "CJX_UniButton", "JXGUIButton", (260, 400, 336, 422)))
    parts.append(section("IDC_MIRROR_VERT", "CJX_UniButton", "JXGUIButton", (16, 328, 170, 350)))
    parts.append(section("IDC_MIRROR_HORIZ", "CJX_UniButton", "JXGUIButton", (182, 328, 336, 350)))
    parts.append(section("IDC_RESET", "CJX_UniButton", "JXGUIButton", (564, 292, 644, 314)))
    check = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"
    for name, left, right in (("IDC_BUTTON_TRACK_SIZE_POS", 16, 196), ("IDC_BUTTON_TRACK_CROP", 204, 284),
                              ("IDC_BUTTON_SET_CROP", 292, 392), ("IDC_BUTTON_TRACK_QUAD", 400, 500)):
        parts.append(section(name, "CJX_UniButton", "JXGUICheckBox", (left, 448, right, 466), check))
    parts.append(section("IDC_PICK_OBJECT", "CJX_UniButton", "JXGUICheckBox", (16, 486, 300, 504), check))
    parts.append(section("IDC_BUTTON_PREVIOUS", "CJX_UniButton", "JXGUIButton", (308, 484, 388, 506)))
    parts.append(section("IDC_BUTTON_NEXT", "CJX_UniButton", "JXGUIButton", (392, 484, 472, 506)))
    parts.append(section("IDOK", "CJX_UniButton", "JXGUIButton", (480, 484, 556, 506)))
    parts.append(section("IDCANCEL", "CJX_UniButton", "JXGUIButton", (564, 484, 644, 506)))
    return "\n".join(parts)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "CDlgVideoSizePosition.ini"), "w", newline="\n") as f:
        f.write(size_position_dialog())
    return 0


if __name__ == "__main__":
    sys.exit(main())
