#!/usr/bin/env python3
"""Writes the skins of the clean-up wizard into data/Bitmaps/jxgui.4.0/:
CHardDiskCleaningDlg.ini (the wizard with its caption band, the frame the
pages are centred in, Back, Next and the closing buttons),
CHardDiskCleaningPage1.ini to CHardDiskCleaningPage4.ini (its four pages on
the dialog ground: the two ways as radio buttons, the search's texts, the
file list page's buttons and comment box), and the advanced settings
(CHDCleaningExtendedSettingsDlg.ini) and all tips (CHDCleaningDetailsDlg.ini)
dialogs.  The dialogs name their controls with the names used here.

The templates place their first items a few units from the top, where the
caption band lies, so the wizard and the two dialogs give every control a
place below the band; the pages keep their templates' places, since the
wizard centres them in its frame."""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

RADIO = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON"
CHECK = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"

# Below the caption band (19 pixels and its edge).
TOP = 30
MARGIN = 14
ROW = 22  # a button row's height: the skinned button picture's, which stretches across only


def text(name, rect=None):
    return (name, "CJX_Static", "JXGUIRequesterText", rect, None)


def button(name, rect=None):
    # No style: the template's own words stay, so a button the template hides stays hidden.
    return (name, "CJX_UniButton", "JXGUIButton", rect, None)


def wizard():
    width, height = 450, 382
    buttons_y = height - MARGIN - ROW
    w = 90
    return ("CHardDiskCleaningDlg", "Clean-Up Wizard", "JXGUIRequesterDialog", (width, height), [
        text("IDC_TITLE_CAPTION"),
        # The first page is 420 by 290 pixels, the others 420 by 254; the frame
        # holds them below the caption band.
        ("IDC_HDC_PAGEFRAME", "CJX_Static", "JXGUIRequesterText", (15, TOP, width - 15, TOP + 294), None),
        button("IDC_HDC_BACK", (15, buttons_y, 15 + w, buttons_y + ROW)),
        button("IDC_HDC_NEXT", (21 + w, buttons_y, 21 + 2 * w, buttons_y + ROW)),
        button("IDOK", (width - 21 - 2 * w, buttons_y, width - 21 - w, buttons_y + ROW)),
        button("IDCANCEL", (width - 15 - w, buttons_y, width - 15, buttons_y + ROW)),
    ])


def page(number, rows, size=None):
    return ("CHardDiskCleaningPage%d" % number, "Clean-Up Wizard", "JXGUIDialog", size, rows)


# The file list of page 3: the wizard makes it (a control the designer does
# not know) from the tree-list template of the wizard's own template file and
# lays it over its place on the page.
LIST_TEMPLATES = "jxgui4_0_hdcleaning.ini"
FILE_LIST = ("IDC_HDC_FILELIST_JXTLC", "unknown", "HDCleaningFileList", None, None)


def pages():
    return [
        # The descriptions take seven and five lines in the skin's font.
        page(1, [text("IDC_HDC_STATIC_QUESTION", (12, 6, 408, 22)),
                 ("IDC_HDC_RADIO_SPECIFIC", "CJX_UniButton", "JXGUIRadioButton", (12, 26, 408, 44), RADIO),
                 text("IDC_HDC_STATIC_SPECIFIC", (32, 46, 408, 154)),
                 ("IDC_HDC_RADIO_SEARCH", "CJX_UniButton", "JXGUIRadioButton", (12, 160, 408, 178), RADIO),
                 text("IDC_HDC_STATIC_SEARCH", (32, 180, 408, 256)),
                 button("IDC_HDC_ADVANCED", (308, 261, 408, 261 + ROW))], (420, 290)),
        # The buttons keep their templates' places at the button picture's height.
        page(2, [text("IDC_HDC_STATIC_WAIT"), text("IDC_HDC_STATIC_CURRENT"),
                 button("IDC_HDC_STOP", (156, 163, 264, 163 + ROW))]),
        page(3, [text("IDC_HDC_STATIC_CHOOSE"), button("IDC_HDC_REFRESH", (6, 185, 96, 185 + ROW)),
                 # The comment box and Details end above the page's frame,
                 # whose lines take the page's last four rows.
                 ("IDC_HDC_EDIT_COMMENT", "CJX_Edit", "JXGUIEditMultiline", (6, 212, 321, 250), None),
                 button("IDC_HDC_DETAILS", (327, 227, 414, 227 + ROW)), FILE_LIST]),
        # The one centred line keeps its template's look on the page's ground.
        page(4, []),
    ]


def settings():
    width, height = 450, 346
    right = width - MARGIN
    side = right - 34  # the + and - buttons beside the lists
    lists = side - 26  # the list's skinned scroll bar stands beside it
    buttons_y = height - MARGIN - ROW
    files_y = TOP + 18
    folders_label = files_y + 100
    folders_y = folders_label + 18
    check_y = folders_y + 100
    return ("CHDCleaningExtendedSettingsDlg", "Clean-Up Wizard - Advanced Settings", "JXGUIRequesterDialog",
            (width, height), [
                text("IDC_TITLE_CAPTION"),
                text("IDC_HDC_STATIC_FILES", (MARGIN, TOP, right, TOP + 16)),
                ("IDC_HDC_LIST_FILES", "CJX_ListBox", "JXGUIListBox", (MARGIN, files_y, lists, files_y + 92), None),
                button("IDC_HDC_ADD_FILES", (side, files_y, right, files_y + ROW)),
                button("IDC_HDC_REMOVE_FILES", (side, files_y + 30, right, files_y + 30 + ROW)),
                text("IDC_HDC_STATIC_FOLDERS", (MARGIN, folders_label, right, folders_label + 16)),
                ("IDC_HDC_LIST_FOLDERS", "CJX_ListBox", "JXGUIListBox", (MARGIN, folders_y, lists, folders_y + 92),
                 None),
                button("IDC_HDC_ADD_FOLDER", (side, folders_y, right, folders_y + ROW)),
                button("IDC_HDC_REMOVE_FOLDERS", (side, folders_y + 30, right, folders_y + 30 + ROW)),
                ("IDC_HDC_CHECK_SUBFOLDERS", "CJX_UniButton", "JXGUICheckBox", (MARGIN, check_y, 260, check_y + 18),
                 CHECK),
                button("IDC_HDC_STANDARD", (MARGIN, buttons_y, MARGIN + 90, buttons_y + ROW)),
                button("IDOK", (right - 186, buttons_y, right - 96, buttons_y + ROW)),
                button("IDCANCEL", (right - 90, buttons_y, right, buttons_y + ROW)),
            ])


def details():
    width, height = 450, 310
    right = width - MARGIN
    buttons_y = height - MARGIN - ROW
    return ("CHDCleaningDetailsDlg", "Clean-Up Wizard - All Tips", "JXGUIRequesterDialog", (width, height), [
        text("IDC_TITLE_CAPTION"),
        ("IDC_HDC_EDIT_TIPS", "CJX_Edit", "JXGUIEditMultiline", (MARGIN, TOP, right, buttons_y - 10), None),
        button("IDOK", (right - 90, buttons_y, right, buttons_y + ROW)),
    ])


def write(skin):
    name, caption, template, size, rows = skin
    lines = ["; Skin of the clean-up wizard's %s.  Written by tools/skins/make_hdcleaning_skins.py." % name, "",
             "[dialog]", "name = %s" % name, "text = %s" % caption, "template = %s" % template]
    if size:
        lines.append("position = 0, 0, %d, %d" % size)
    lines.append("controlTemplateFile = jxgui4_0_controls.ini")
    if any(kind == "unknown" for _, kind, _, _, _ in rows or []):
        lines.append("dialogControlTemplateFile = %s" % LIST_TEMPLATES)
    lines += ["dialogIniFlags = JXBDD_FLAG_NONE", ""]
    for control, kind, look, rect, style in rows:
        made = "create" if kind == "unknown" else "subclass"
        lines += ["[%s]" % control, "type = %s" % kind, "create = %s" % made, "template = %s" % look]
        if rect:
            lines.append("position = %d, %d, %d, %d" % rect)
        if style:
            lines.append("style = %s" % style)
        lines.append("")
    with open(os.path.join(OUT, name + ".ini"), "w", newline="\n") as f:
        f.write("\n".join(lines))


def main():
    os.makedirs(OUT, exist_ok=True)
    for skin in [wizard()] + pages() + [settings(), details()]:
        write(skin)
    return 0


if __name__ == "__main__":
    sys.exit(main())
