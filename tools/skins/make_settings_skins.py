#!/usr/bin/env python3
"""Writes the skins of the settings dialogs into data/Bitmaps/jxgui.4.0/.

CDravikStartDlg.ini, the photo editor's start dialog: the caption, the text
above the tasks, the eight editing tasks and "No preselection" as one column of
radio buttons, and "Start Dravik" on the requester dialog's look.

CNewProjDefSetDlg.ini, the new disc project settings: the template's own
layout under the requester dialog's caption band with its close box, its two
lists on the skin's combo box, its two fields framed, its buttons on the
skin's faces."""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

# The dialog ticks the one clicked and clears the others.
RADIO = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON"
BUTTON = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON"
WIDTH, HEIGHT = 420, 348

# The tasks in the order the dialog lists them; the names are the dialog's.
TASKS = ["IDC_RADIO_TASK_%d" % task for task in range(1, 9)] + ["IDC_RADIO_NO_PRESELECTION"]


def controls():
    rows = [("IDC_TITLE_CAPTION", "CJX_Static", "JXGUIRequesterText", None, None),
            ("IDC_STATIC_TASK_TEXT", "CJX_Static", "JXGUIRequesterText", (16, 40, WIDTH - 16, 64), None)]
    for i, name in enumerate(TASKS):
        y = 72 + 24 * i
        rows.append((name, "CJX_UniButton", "JXGUIRadioButton", (32, y, WIDTH - 32, y + 18), RADIO))
    rows.append(("IDOK", "CJX_UniButton", "JXGUIButton", (WIDTH - 136, HEIGHT - 38, WIDTH - 16, HEIGHT - 16), BUTTON))
    return rows


# The new disc project dialog keeps its template's places; the skin gives each
# named list, field and button the skin's face; the check boxes keep the
# dialog's font, as the unnamed ones do.
NEW_DISC_CONTROLS = [
    ("IDC_OLDPROJECTS_COMBO", "CJX_ComboBox", "JXGUIComboBox"),
    ("IDC_EDIT_DEFAULTPROJECTNAME", "CJX_Edit", "JXGUIEditFramed"),
    ("IDC_EDIT_SLIDELENGTH", "CJX_Edit", "JXGUIEditFramed"),
    ("IDC_DISCTYPE_SELECTOR_COMBO", "CJX_ComboBox", "JXGUIComboBox"),
    ("IDC_SHOWVIDEO", "CJX_UniButton", "JXGUIButton"),
    ("IDOK", "CJX_UniButton", "JXGUIButton"),
    ("IDCANCEL", "CJX_UniButton", "JXGUIButton"),
]


def write_new_disc_skin():
    lines = ["; Skin of the new disc project settings.  Written by tools/skins/make_settings_skins.py.", "",
             "[dialog]", "name = CNewProjDefSetDlg", "text = New project disc settings",
             "template = JXGUIRequesterDialog", "controlTemplateFile = jxgui4_0_controls.ini",
             "dialogIniFlags = JXBDD_FLAG_NONE", ""]
    for name, kind, template in NEW_DISC_CONTROLS:
        lines += ["[%s]" % name, "type = %s" % kind, "create = subclass", "template = %s" % template, ""]
    # The title bar's close box in its right corner (the dialog is 310 units,
    # 465 pixels, wide).
    lines += ["[IDC_TITLE_X]", "type = CJX_UniButton", "create = subclass", "template = JXGUICaptionClose",
              "style = WS_CHILD | WS_VISIBLE", "position = 447, 4, 461, 18", ""]
    with open(os.path.join(OUT, "CNewProjDefSetDlg.ini"), "w", newline="\n") as f:
        f.write("\n".join(lines))


def main():
    lines = ["; Skin of the photo editor's start dialog.  Written by tools/skins/make_settings_skins.py.", "",
             "[dialog]", "name = CDravikStartDlg", "text = Edit creatively",
             "template = JXGUIRequesterDialog", "position = 0, 0, %d, %d" % (WIDTH, HEIGHT),
             "controlTemplateFile = jxgui4_0_controls.ini", "dialogIniFlags = JXBDD_FLAG_NONE", ""]
    for name, kind, template, position, style in controls():
        lines += ["[%s]" % name, "type = %s" % kind, "create = subclass", "template = %s" % template]
        if position:
            lines.append("position = %d, %d, %d, %d" % position)
        if style:
            lines.append("style = %s" % style)
        lines.append("")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "CDravikStartDlg.ini"), "w", newline="\n") as f:
        f.write("\n".join(lines))
    write_new_disc_skin()
    return 0


if __name__ == "__main__":
    sys.exit(main())
