#!/usr/bin/env python3
"""Writes the skins of the capture dialogs into data/Bitmaps/jxgui.4.0/: the
capture dialog in its two modes (CCaptureDlg.ini, CStopMotionCaptureDlg.ini),
"Edit after recording" (CCaptureOptions.ini), the two advanced settings
dialogs (CCaptureAdv.ini, CCaptureAudioAdv.ini) and the sound-card "Audio
recording" (CCaptureAudioDlg.ini).  The dialog templates place
the controls; the skins give them the looks of the folder's
jxgui4_0_controls.ini.  The dialogs enrol the control names below with their
numbers.

Run from anywhere:  python3 tools/skins/make_capture_skins.py
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0")

BUTTON = ("CJX_UniButton", "JXGUIButton")
TEXT = ("CJX_Static", "JXGUIRequesterText")
# The title static only gives the caption its place: the dialog draws the
# title with its bitmap caption font over the caption band, so the static
# itself stays hidden (shown, it would paint the body colour over the band).
CAPTION = ("CJX_Static", "JXGUIRequesterText", "WS_CHILD | SS_LEFT")
COMBO = ("CJX_ComboBox", "JXGUIComboBox")
METER = ("CJX_PeakMeterCtrl", "JXGUIPeakMeterVertical")


def skin(name, title, controls):
    parts = ["; Skin of %s.  Written by tools/skins/make_capture_skins.py.\n" % title,
             "[dialog]\nname = %s\ntext = %s\ntemplate = JXGUIRequesterDialog\n"
             "controlTemplateFile = jxgui4_0_controls.ini\ndialogIniFlags = JXBDD_FLAG_NONE\n" % (name, title)]
    for control, (kind, look, *extra) in controls:
        style = extra[0] if extra else None
        position = extra[1] if len(extra) > 1 else None
        parts.append("[%s]\ntype = %s\ncreate = subclass\ntemplate = %s\n%s%s" %
                     (control, kind, look, "style = %s\n" % style if style else "",
                      "position = %s\n" % position if position else ""))
    return "\n".join(parts)


CAPTURE_BUTTONS = [(name, BUTTON) for name in (
    "IDC_CAPTURE_RECORD", "IDC_CAPTURE_STOP", "IDC_CAPTURE_SNAPSHOT", "IDC_CAPTURE_VOLUMEMIX",
    "IDC_CAPTURE_CONFIGURATION", "IDC_CAPTURE_ADVANCED", "IDC_CAPTURE_EDITAFTER", "IDC_CAPTURE_BROWSE",
    "IDC_OK", "IDC_CANCEL")]
# The window's "x" is the caption's close box: the message box's small picture
# button without a focus frame, 3 pixels from the right edge and 4 from the top
# of the 675 pixels wide dialog, inside its 19 pixels caption band. It is no
# stop of the Tab key, so the dialog opens with the focus on its first control.
CAPTURE_CLOSE = ("CJX_UniButton", "JXGUICaptionClose", "WS_CHILD | WS_VISIBLE", "658, 4, 672, 18")
CAPTURE = ([("IDC_STATIC_TITLE_CAPTION", CAPTION), ("IDC_CAPTURE_CLOSE", CAPTURE_CLOSE), ("IDC_DV_REC_DEVICECOMBO", COMBO),
            ("IDC_COMBO_CAPTURE_PRESET", COMBO), ("IDC_STATIC_CAPTURE_PEAKLEFT", METER),
            ("IDC_STATIC_CAPTURE_PEAKRIGHT", METER)] + CAPTURE_BUTTONS)
STOP_MOTION = CAPTURE + [("IDC_COMBO_CAPTURE_FRAMELENGTH", COMBO), ("IDC_CAPTURE_SINGLESTART", BUTTON),
                         ("IDC_CAPTURE_SINGLESTOP", BUTTON)]
OPTIONS = [("IDC_TITLE_CAPTION", CAPTION), ("IDC_OK", BUTTON), ("IDC_CANCEL", BUTTON), ("IDC_HELP", BUTTON),
           ("IDC_CAPTUREOPTIONS_CHAPTERSETTINGS", BUTTON), ("IDC_CAPTUREOPTIONS_BURNSETTINGS", BUTTON)]
ADVANCED = [("IDC_TITLE_CAPTION", CAPTION)] + [(name, BUTTON) for name in (
    "IDC_DV_REC_FILPROPS", "IDC_DV_REC_PINPROPS", "IDC_DV_REC_VIDEOCROSSB", "IDC_DV_REC_AUDIOCROSSB",
    "IDC_DV_REC_TVTUNER", "IDC_DV_REC_ENCODER", "IDC_OK")]
AUDIO = [("IDC_STATIC_TITLE_CAPTION", CAPTION), ("IDC_DV_REC_DEVICECOMBO2", COMBO), ("IDC_COMBO_CAPTURE_PRESET", COMBO),
         ("IDC_STATIC_CAPTURE_PEAKLEFT", METER), ("IDC_STATIC_CAPTURE_PEAKRIGHT", METER)] + [(name, BUTTON) for name in (
    "IDC_BUTTON_SNDMIX32", "IDC_CAPTURE_RECORD", "IDC_STOP", "IDC_CAPTURE_RESET", "IDC_CAPTURE_ADVANCED",
    "IDC_CAPTURE_BROWSE", "IDC_OK")]
AUDIO_ADVANCED = [("IDC_TITLE_CAPTION", CAPTION), ("IDC_OK", BUTTON), ("IDC_CANCEL", BUTTON)]

SKINS = [
    ("CCaptureDlg.ini", "CCaptureDlg", "Video recording", CAPTURE),
    ("CStopMotionCaptureDlg.ini", "CStopMotionCaptureDlg", "Single-frame capture", STOP_MOTION),
    ("CCaptureOptions.ini", "CCaptureOptions", "Edit after recording", OPTIONS),
    ("CCaptureAdv.ini", "CCaptureAdv", "Advanced settings", ADVANCED),
    ("CCaptureAudioAdv.ini", "CCaptureAudioAdv", "Advanced capture settings", AUDIO_ADVANCED),
    ("CCaptureAudioDlg.ini", "CCaptureAudioDlg", "Audio recording", AUDIO),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for file_name, name, title, controls in SKINS:
        with open(os.path.join(OUT, file_name), "w", newline="\n", encoding="utf-8") as f:
            f.write(skin(name, title, controls))
    return 0


if __name__ == "__main__":
    sys.exit(main())
