#!/usr/bin/env python3
"""Writes the skins of the analyses' dialogs into data/Bitmaps/jxgui.4.0/:
the scene recognition dialog and its question, and the ad recognition
dialog (CCutCommercial.ini): the search range and action
radio buttons, the analysis and black bar boxes, the black value with its
label and picker, the search and removal buttons and OK, Cancel and Help on
the requester dialog's look."""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

# (skin name, control type, template, position, style or None)
BOX = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"
RADIO = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON"
BUTTON = "WS_CHILD | WS_VISIBLE | WS_TABSTOP"
AD_CONTROLS = [
    ("IDC_RADIO_SEARCH_ALL", "CJX_UniButton", "JXGUIRadioButton", (16, 40, 300, 58), RADIO),
    ("IDC_RADIO_SEARCH_MARKERS", "CJX_UniButton", "JXGUIRadioButton", (16, 62, 300, 80), RADIO),
    ("IDC_CHECK_ANALYSIS", "CJX_UniButton", "JXGUICheckBox", (16, 92, 300, 110), BOX),
    ("IDC_CHECK_BLACK_BARS", "CJX_UniButton", "JXGUICheckBox", (16, 114, 300, 132), BOX),
    ("IDC_STATIC_BLACK_VALUE", "CJX_Static", "JXGUIRequesterText", (16, 142, 170, 158), None),
    ("IDC_EDIT_BLACK_VALUE", "CJX_Edit", "JXGUIEditFramed", (174, 138, 226, 160),
     "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL"),
    ("IDC_BUTTON_GET_BLACK", "CJX_UniButton", "JXGUIButton", (236, 138, 380, 160), BUTTON),
    ("IDC_BUTTON_SEARCH", "CJX_UniButton", "JXGUIButton", (16, 172, 196, 194), BUTTON),
    ("IDC_BUTTON_REMOVE_MARKERS", "CJX_UniButton", "JXGUIButton", (204, 172, 380, 194), BUTTON),
    ("IDC_STATIC_ACTION", "CJX_Static", "JXGUIRequesterText", (16, 206, 300, 222), None),
    ("IDC_RADIO_SELECT_ONLY", "CJX_UniButton", "JXGUIRadioButton", (16, 226, 400, 244), RADIO),
    ("IDC_RADIO_CUT", "CJX_UniButton", "JXGUIRadioButton", (16, 248, 400, 266), RADIO),
    ("IDC_RADIO_CUT_DELETE", "CJX_UniButton", "JXGUIRadioButton", (16, 270, 400, 288), RADIO),
    ("IDC_BUTTON_FRAME_ANALYSIS", "CJX_UniButton", "JXGUIButton", (388, 172, 500, 194), "WS_CHILD | WS_TABSTOP"),
    ("IDOK", "CJX_UniButton", "JXGUIButton", (236, 302, 316, 324), BUTTON),
    ("IDCANCEL", "CJX_UniButton", "JXGUIButton", (324, 302, 404, 324), BUTTON),
    ("IDHELP", "CJX_UniButton", "JXGUIButton", (412, 302, 492, 324), BUTTON),
]


# The scene dialog's controls beside the template's list; its monitors are
# drawn by the dialog into the frames of 982 and 983.
SCENE_CONTROLS = [
    ("IDC_SR_TXT_MONITOR1", "CJX_Static", "JXGUIRequesterText", (234, 40, 414, 58), None),
    ("IDC_SR_TXT_MONITOR2", "CJX_Static", "JXGUIRequesterText", (426, 40, 606, 58), None),
    ("IDC_SR_TXT_EXPLAIN", "CJX_Static", "JXGUIRequesterText", (16, 232, 600, 282), None),
    ("IDC_TXT_COUNT_CHANGES", "CJX_Static", "JXGUIRequesterText", (16, 288, 80, 304), None),
    ("IDC_PROG_FIND", "CJX_Static", "JXGUIRequesterText", (90, 288, 220, 304), None),
    ("IDC_DELETE_THIS", "CJX_UniButton", "JXGUIButton", (226, 284, 408, 306), BUTTON),
    ("IDC_SR_CLEAR", "CJX_UniButton", "JXGUIButton", (414, 284, 596, 306), BUTTON),
    ("IDC_SCENE_FIND", "CJX_UniButton", "JXGUIButton", (16, 312, 136, 334), BUTTON),
    ("IDC_SCENEFIND_AUTO", "CJX_UniButton", "JXGUIButton", (144, 312, 314, 334), BUTTON),
    ("IDC_SCENEFIND_MANUAL", "CJX_UniButton", "JXGUIButton", (322, 312, 492, 334), BUTTON),
    ("IDC_SR_CHECK_RANGE", "CJX_UniButton", "JXGUICheckBox", (16, 340, 320, 358), BOX),
    ("IDC_SR_CHECK_CUT_SELECTED", "CJX_UniButton", "JXGUICheckBox", (16, 360, 210, 378), BOX),
    ("IDC_SR_CHECK_CUT_ALL", "CJX_UniButton", "JXGUICheckBox", (214, 360, 400, 378), BOX),
    ("IDC_SR_CHECK_CREATE_TAKES", "CJX_UniButton", "JXGUICheckBox", (404, 360, 596, 378), BOX),
    # The buttons of this row take the button picture's height, 22 pixels.
    ("IDC_SR_CORRECTION", "CJX_UniButton", "JXGUIButton", (456, 338, 596, 360), "WS_CHILD | WS_TABSTOP"),
    ("IDC_SR_ZOOM_OUT", "CJX_UniButton", "JXGUIButton", (330, 338, 388, 360), BUTTON),
    ("IDC_SR_ZOOM_IN", "CJX_UniButton", "JXGUIButton", (392, 338, 450, 360), BUTTON),
    ("IDC_SR_TXT_SENSITIVITY", "CJX_Static", "JXGUIRequesterText", (234, 210, 330, 226), None),
    ("IDC_SLIDER_SENSITIVITY", "CJX_Fader", "JXGUIFaderHorizontal", (334, 204, 560, 230), BUTTON),
    ("IDC_TEXT_SENSITIVITY", "CJX_Static", "JXGUIRequesterText", (566, 210, 606, 226), None),
    ("IDOK", "CJX_UniButton", "JXGUIButton", (500, 312, 596, 334), BUTTON),
]

# The manual scene cut's question.
FOUR_CONTROLS = [
    ("IDC_STATIC_FOUND", "CJX_Static", "JXGUIRequesterText", (16, 40, 540, 58), None),
    ("IDC_CUT_THIS", "CJX_UniButton", "JXGUIButton", (16, 72, 126, 94), BUTTON),
    ("IDC_NEXT_SCENE", "CJX_UniButton", "JXGUIButton", (132, 72, 242, 94), BUTTON),
    ("IDC_CUT_ALL_FURTHER", "CJX_UniButton", "JXGUIButton", (248, 72, 458, 94), BUTTON),
    ("IDCANCEL", "CJX_UniButton", "JXGUIButton", (464, 72, 544, 94), BUTTON),
]


def dialog_skin(name, text, size, controls, written_by, extra_templates=None):
    lines = [f"; Skin of the {text.lower()} dialog.  Written by {written_by}.", "", "[dialog]",
             f"name = {name}", f"text = {text}", "template = JXGUIRequesterDialog",
             f"position = 0, 0, {size[0]}, {size[1]}", "controlTemplateFile = jxgui4_0_controls.ini"]
    if extra_templates:
        # The horizontal fader's look lives beside the arranger's controls.
        lines.append(f"dialogControlTemplateFile = {extra_templates}")
    lines += ["dialogIniFlags = JXBDD_FLAG_NONE", ""]
    for skin_name, kind, template, (x0, y0, x1, y1), style in controls:
        lines += [f"[{skin_name}]", f"type = {kind}", "create = subclass", f"template = {template}",
                  f"position = {x0}, {y0}, {x1}, {y1}"]
        if style:
            lines.append(f"style = {style}")
        lines.append("")
    return "\n".join(lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "CCutCommercial.ini"), "w", newline="\n") as f:
        f.write(dialog_skin("CCutCommercial", "Ad recognition", (508, 338), AD_CONTROLS,
                            "tools/skins/make_analysis_skins.py"))
    with open(os.path.join(OUT, "CSceneRecognitionDialog.ini"), "w", newline="\n") as f:
        f.write(dialog_skin("CSceneRecognitionDialog", "Scene recognition", (612, 392), SCENE_CONTROLS,
                            "tools/skins/make_analysis_skins.py", "jxgui4_0_arranger_controls.ini"))
    with open(os.path.join(OUT, "CSceneFourReq.ini"), "w", newline="\n") as f:
        f.write(dialog_skin("CSceneFourReq", "Scene recognition", (560, 108), FOUR_CONTROLS,
                            "tools/skins/make_analysis_skins.py"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
