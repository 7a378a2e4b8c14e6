#!/usr/bin/env python3
"""Writes the skins of the video cleaning dialog and its pages,
data/Bitmaps/jxgui.4.0/CVideoCleaningDlg.ini, CVCBrightnessContrast.ini, CVCColors.ini and the others,
on the looks of jxgui4_0_controls.ini: the dialog with its caption band, the
object's name, the bypass box and the buttons; the TV screen size page
with its test picture and the preview movie's sample picture; the page with three columns of
switch, vertical slider, number and presets, and the automatic buttons."""
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")


def section(name, kind, template, rect, style=None):
    lines = ["[%s]" % name, "type = %s" % kind, "create = subclass", "template = %s" % template,
             "position = %d, %d, %d, %d" % rect]
    if style:
        lines.append("style = %s" % style)
    return "\n".join(lines) + "\n"


def dialog(name, text, template, size, extra_templates=None):
    # The horizontal fader's look lives beside the arranger's controls.
    extra = "dialogControlTemplateFile = %s\n" % extra_templates if extra_templates else ""
    return ("[dialog]\nname = %s\ntext = %s\ntemplate = %s\nposition = 0, 0, %d, %d\n"
            "controlTemplateFile = jxgui4_0_controls.ini\n%sdialogIniFlags = JXBDD_FLAG_NONE\n" %
            (name, text, template, size[0], size[1], extra))


def cleaning_dialog():
    parts = ["; Skin of the video cleaning dialog.  Written by tools/skins/make_cleaning_skin.py.\n",
             dialog("CVideoCleaningDlg", "Video cleaning", "JXGUIRequesterDialog", (660, 460),
                    "jxgui4_0_arranger_controls.ini"),
             section("IDC_IE_POS_SLIDER", "CJX_Fader", "JXGUIFaderHorizontal", (16, 332, 244, 360),
                     "WS_CHILD | WS_VISIBLE | WS_TABSTOP"),
             section("IDC_BUTTON_HOME", "CJX_UniButton", "JXGUIButton", (250, 334, 276, 356)),
             section("IDC_BUTTON_RW", "CJX_UniButton", "JXGUIButton", (280, 334, 306, 356)),
             section("IDC_BUTTON_FF", "CJX_UniButton", "JXGUIButton", (310, 334, 336, 356)),
             # The movie dialog's play, stop and time display under the slider.
             section("IDC_TIME_DISPLAY", "CJX_Static", "JXGUIRequesterText", (16, 368, 160, 384)),
             section("IDC_BUTTON_PLAY", "CJX_UniButton", "JXGUIButton", (200, 364, 266, 386)),
             section("IDC_BUTTON_STOP", "CJX_UniButton", "JXGUIButton", (270, 364, 336, 386)),
             section("IDC_OBJECT_NAME", "CJX_Static", "JXGUIRequesterText", (16, 280, 336, 296)),
             section("IDC_IE_BYPASS_ALL", "CJX_UniButton", "JXGUICheckBox", (16, 304, 336, 322),
                     "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"),
             section("IDC_BUTTON_PREVIOUS", "CJX_UniButton", "JXGUIButton", (16, 424, 96, 446)),
             section("IDC_BUTTON_NEXT", "CJX_UniButton", "JXGUIButton", (100, 424, 180, 446)),
             section("IDC_BUTTON_APPLY_PREVIOUS", "CJX_UniButton", "JXGUIButton", (188, 424, 364, 446)),
             section("IDC_IE_APPLYTOALL", "CJX_UniButton", "JXGUIButton", (372, 424, 472, 446)),
             section("IDOK", "CJX_UniButton", "JXGUIButton", (480, 424, 556, 446)),
             section("IDCANCEL", "CJX_UniButton", "JXGUIButton", (564, 424, 644, 446))]
    return "\n".join(parts)


def brightness_page(master=False):
    name = "CMasterBrightnessContrast" if master else "CVCBrightnessContrast"
    parts = ["; Skin of the %s brightness/contrast page.  Written by tools/skins/make_cleaning_skin.py.\n" %
             ("movie effect settings'" if master else "video cleaning dialog's"),
             dialog(name, "Brightness/Contrast", "JXGUIDialog", (296, 324))]
    columns = [("BRIGHTNESS", "IDC_ON_BRIGHTNESS"), ("BRIGHTGAMMA", "IDC_ON_BRIGHTGAMMA"),
               ("CONTRAST", "IDC_ON_CONTRAST")]
    for i, (name, switch) in enumerate(columns):
        x = 10 + i * 96
        parts.append(section(switch, "CJX_UniButton", "JXGUICheckBox", (x, 6, x + 82, 24),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"))
        parts.append(section("IDC_IE_SLIDER_" + name, "CJX_Fader", "JXGUIFaderVertical", (x + 27, 30, x + 55, 184),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP"))
        parts.append(section("IDC_IE_ED_" + name, "CJX_Edit", "JXGUIEditFramed", (x + 17, 192, x + 65, 212),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER"))
        # The presets in rows of their own, wide enough for their texts.
        parts.append(section("IDC_IE_PRESET_" + name, "CJX_ComboBox", "JXGUIComboBox",
                             (6, 220 + i * 26, 290, 242 + i * 26), "WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST"))
    # The last row stands where the other pages end theirs, above the page
    # frame's bottom line.
    if master:
        # The colour space correction in place of the automatic buttons.
        parts.append(section("IDC_ON_YUV_COMPUTING", "CJX_UniButton", "JXGUICheckBox", (6, 296, 230, 318),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"))
    else:
        parts.append(section("IDC_AUTO_EXPOSURE", "CJX_UniButton", "JXGUICheckBox", (6, 296, 106, 318),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX"))
        parts.append(section("IDC_AUTO_COLOR", "CJX_UniButton", "JXGUICheckBox", (110, 296, 188, 318),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX"))
        parts.append(section("IDC_AUTO_CONTRAST", "CJX_UniButton", "JXGUIButton", (190, 296, 234, 318)))
    parts.append(section("IDC_IE_RST_BRIGHTCONTRAST", "CJX_UniButton", "JXGUIButton", (238, 296, 290, 318)))
    return "\n".join(parts)


PAGE_CONTROLS = "jxgui4_0_video_cleaning_controls.ini"


def page_controls():
    # The pages' separator lines are the skin's own (jxgui4_0_controls.ini).
    return ("; Control templates of the video cleaning pages.  Written by tools/skins/make_cleaning_skin.py.\n\n"
            "[general]\n")


def sharpness_page():
    parts = ["; Skin of the video cleaning dialog's sharpness page.  Written by tools/skins/make_cleaning_skin.py.\n",
             dialog("CVCSharpness", "Sharpness", "JXGUIDialog", (296, 324), PAGE_CONTROLS)]
    for i, (switch, slider, edit) in enumerate((("IDC_IE_ON_SHARPNESS", "IDC_IE_SLIDER_SHARPNESS", "IDC_IE_ED_SHARPNESS"),
                                               ("IDC_IE_ON_SHARP_THRESH", "IDC_IE_SLIDER_SHARP_THRESH",
                                                "IDC_IE_ED_SHARP_THRESH"))):
        # The fine-tuning fader stands at the right of its column, its
        # labels at its left.
        x = 14 + i * 144
        fader = x + 46 + i * 14
        parts.append(section(switch, "CJX_UniButton", "JXGUICheckBox", (x, 6, x + 120, 24),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"))
        parts.append(section(slider, "CJX_Fader", "JXGUIFaderVertical", (fader, 48, fader + 28, 184),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP"))
        parts.append(section(edit, "CJX_Edit", "JXGUIEditFramed", (fader - 10, 192, fader + 38, 212),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER"))
    # What the threshold fader applies the sharpness to, beside the fader: its
    # top end (the highest threshold) only the edges, its middle all, its foot
    # only the surfaces; the heading over them.
    parts.append(section("IDC_STATIC_THRESHOLD_TEXT", "CJX_Static", "JXGUIRequesterText", (134, 28, 294, 44)))
    parts.append(section("IDC_STATIC_ONLY_EDGES", "CJX_Static", "JXGUIRequesterText", (134, 50, 214, 66)))
    parts.append(section("IDC_STATIC_ALL", "CJX_Static", "JXGUIRequesterText", (134, 108, 214, 124)))
    parts.append(section("IDC_STATIC_ONLY_FACES", "CJX_Static", "JXGUIRequesterText", (134, 166, 214, 182)))
    parts.append(section("IDC_STATIC_PRESET", "CJX_Static", "JXGUIRequesterText", (6, 228, 60, 244)))
    parts.append(section("IDC_IE_PRESET_SHARPNESS", "CJX_ComboBox", "JXGUIComboBox", (62, 224, 290, 246),
                         "WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST"))
    # The separators part the faders from the presets and the presets from
    # the reset.
    parts.append(section("IDC_HSEPERATOR1", "CJX_ColorFrame", "JXGUISeparatorLine", (6, 218, 290, 219)))
    parts.append(section("IDC_HSEPERATOR2", "CJX_ColorFrame", "JXGUISeparatorLine", (6, 288, 290, 289)))
    parts.append(section("IDC_IE_RST_SHARPNESS", "CJX_UniButton", "JXGUIButton", (238, 296, 290, 318)))
    return "\n".join(parts)


def colours_page(master=False):
    parts = ["; Skin of the %s colours page.  Written by tools/skins/make_cleaning_skin.py.\n" %
             ("movie effect settings'" if master else "video cleaning dialog's"),
             dialog("CVCMasterColor" if master else "CVCColors", "Color", "JXGUIDialog", (296, 324))]
    check = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"
    # Saturation in a wider column, then red, green and blue.
    columns = [("SATURATION", 4, 92), ("RED", 96, 162), ("GREEN", 166, 232), ("BLUE", 236, 292)]
    for name, left, right in columns:
        middle = (left + right) // 2
        parts.append(section("IDC_ON_" + name, "CJX_UniButton", "JXGUICheckBox", (left, 6, right, 24), check))
        parts.append(section("IDC_IE_SLIDER_" + name, "CJX_Fader", "JXGUIFaderVertical", (middle - 14, 28, middle + 14, 140),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP"))
        parts.append(section("IDC_IE_ED_" + name, "CJX_Edit", "JXGUIEditFramed", (middle - 24, 146, middle + 24, 166),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER"))
    # Each presets list under the sliders it sets, its label over it: the
    # saturation's under the saturation, the colour balance's under red,
    # green and blue.
    for (label, combo, left, right) in (("IDC_PRESET_TEXT1", "IDC_IE_PRESET_SATURATION", 4, 100),
                                        ("IDC_PRESET_TEXT2", "IDC_IE_PRESET_RGB", 106, 292)):
        parts.append(section(label, "CJX_Static", "JXGUIRequesterText", (left, 172, right, 188)))
        parts.append(section(combo, "CJX_ComboBox", "JXGUIComboBox", (left, 190, right, 212),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST"))
    parts.append(section("IDC_FARBTON_ACTIVE", "CJX_UniButton", "JXGUICheckBox", (4, 230, 60, 248), check))
    parts.append(section("IDC_FARBTAFEL", "CJX_Static", "JXGUIRequesterText", (64, 226, 135, 269)))
    if not master:
        # The movie dialog has no red-eye removal and no white balance.
        parts.append(section("IDC_ON_REDEYE_CORRECTION", "CJX_UniButton", "JXGUICheckBox", (142, 226, 292, 244), check))
        parts.append(section("IDC_REDEYE_RECTANCLE", "CJX_UniButton", "JXGUIButton", (160, 246, 240, 268)))
        parts.append(section("IDC_ON_WHITE_BALANCE", "CJX_UniButton", "JXGUICheckBox", (142, 272, 292, 290), check))
        parts.append(section("IDC_WHITEBALANCE_PIPETTE", "CJX_UniButton", "JXGUIButton", (160, 292, 240, 314)))
    parts.append(section("IDC_AUTO_COLORS", "CJX_UniButton", "JXGUIButton", (4, 296, 60, 318)))
    parts.append(section("IDC_IE_RST_COLORS", "CJX_UniButton", "JXGUIButton", (64, 296, 132, 318)))
    return "\n".join(parts)


def interlace_page():
    parts = ["; Skin of the video cleaning dialog's de-interlace page.  Written by tools/skins/make_cleaning_skin.py.\n",
             dialog("CVCInterlace", "De-Interlace", "JXGUIDialog", (296, 324), PAGE_CONTROLS)]
    rows = [("IDC_ANTI_INTERLACE", 6, [("IDC_STATIC_TEXT1", 34), ("IDC_STATIC_TEXT2", 48)]),
            ("IDC_ANTI_CROPPING", 236, [("IDC_STATIC_TEXT5", 46)]),
            ("IDC_POST_ANTI_INTERLACE", 128, [("IDC_STATIC_TEXT3", 34), ("IDC_STATIC_TEXT4", 34)])]
    for switch, top, texts in rows:
        parts.append(section(switch, "CJX_UniButton", "JXGUICheckBox", (6, top, 290, top + 18),
                             "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"))
        y = top + 22
        for name, height in texts:
            parts.append(section(name, "CJX_Static", "JXGUIRequesterText", (24, y, 290, y + height)))
            y += height + 2
    # The separators part the three switches with their explanations.
    parts.append(section("IDC_HSEPERATOR1", "CJX_ColorFrame", "JXGUISeparatorLine", (6, 120, 290, 121)))
    parts.append(section("IDC_HSEPERATOR2", "CJX_ColorFrame", "JXGUISeparatorLine", (6, 228, 290, 229)))
    return "\n".join(parts)


def tv_crop_page():
    parts = ["; Skin of the movie effect settings' TV screen size page.  Written by tools/skins/make_cleaning_skin.py.\n",
             dialog("CVCTVCrop", "TV screen size", "JXGUIDialog", (296, 324), PAGE_CONTROLS)]
    text = "JXGUIRequesterText"
    edit = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER"
    check = "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX"
    parts.append(section("IDC_STATIC_TEXT1", "CJX_Static", text, (6, 6, 290, 36)))
    parts.append(section("IDC_STATIC_TEXT2", "CJX_Static", text, (6, 38, 290, 68)))
    # The margins around the test picture's place (88, 100, 208, 190).
    for name, label, (x, y) in (("TOP", "IDC_STATIC_TEXT3", (130, 74)), ("LEFT", "IDC_STATIC_TEXT4", (34, 134)),
                                ("RIGHT", "IDC_STATIC_TEXT5", (222, 134)), ("BOTTOM", "IDC_STATIC_TEXT6", (130, 196))):
        parts.append(section("IDC_MASTER_TVCROPPING_" + name, "CJX_Edit", "JXGUIEditFramed", (x, y, x + 32, y + 20), edit))
        parts.append(section(label, "CJX_Static", text, (x + 34, y + 2, x + 46, y + 18)))
    parts.append(section("IDC_MASTER_PREVIEW_TVCROPPING", "CJX_UniButton", "JXGUICheckBox", (6, 226, 290, 244), check))
    parts.append(section("IDC_MASTER_RENDER_TVCROPPING", "CJX_UniButton", "JXGUICheckBox", (6, 248, 290, 266), check))
    parts.append(section("IDC_STATIC_TEXT7", "CJX_Static", text, (24, 268, 290, 290)))
    # The separators part the explanations from the margins and the margins
    # from the switches.
    parts.append(section("IDC_HSEPERATOR1", "CJX_ColorFrame", "JXGUISeparatorLine", (6, 71, 290, 72)))
    parts.append(section("IDC_HSEPERATOR2", "CJX_ColorFrame", "JXGUISeparatorLine", (6, 221, 290, 222)))
    parts.append(section("IDC_MASTER_RESET_TVCROP", "CJX_UniButton", "JXGUIButton", (238, 296, 290, 318)))
    return "\n".join(parts)


def bmp(width, height, pixel):
    """A 24-bit bottom-up BMP file; pixel(x, y) gives (r, g, b), y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def edge_picture(width, height):
    """Rings that step inwards by a tenth of the picture each: where a TV set
    cuts the picture shows by the ring that is left."""
    colours = ((224, 32, 32), (240, 160, 32), (240, 224, 48), (64, 192, 64), (48, 128, 224))

    def pixel(x, y):
        ring = min(x * 10 // width, y * 10 // height, (width - 1 - x) * 10 // width, (height - 1 - y) * 10 // height)
        if ring >= len(colours):
            return (128, 128, 128) if (x // 8 + y // 8) % 2 else (192, 192, 192)
        return colours[ring]
    return bmp(width, height, pixel)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, text in (("CVideoCleaningDlg.ini", cleaning_dialog()), ("CVCBrightnessContrast.ini", brightness_page()),
                       ("CMasterBrightnessContrast.ini", brightness_page(True)),
                       ("CVCColors.ini", colours_page()), ("CVCMasterColor.ini", colours_page(True)),
                       ("CVCSharpness.ini", sharpness_page()), ("CVCInterlace.ini", interlace_page()),
                       ("CVCTVCrop.ini", tv_crop_page()), (PAGE_CONTROLS, page_controls())):
        with open(os.path.join(OUT, name), "w", newline="\n") as f:
            f.write(text)
    # The TV screen size page's test picture and the preview movie's sample.
    data = os.path.join(OUT, "..", "..")
    for path, size in ((os.path.join(data, "Bitmaps", "AntiCropping.bmp"), (120, 90)),
                       (os.path.join(data, "Default", "AntiCroppingSample.bmp"), (160, 120))):
        with open(path, "wb") as f:
            f.write(edge_picture(*size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
