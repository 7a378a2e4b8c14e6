#!/usr/bin/env python3
"""Writes the skins of the TV & Media Center below data/Bitmaps/jxgui.4.0/vcr/:
the window itself (CVideoRecorder.ini), its information bar, its controls
container, the TV and VCR bars, the media pages' bars, the full-screen controls, the busy window
the channel popup, the recording's name dialog, the VCR settings, the media pages' settings, the start
page and the Photos, Videos and Audio pages' start pages, and the recording archive, whose recordings list is the skin's own control (type unknown) that
the archive makes when the skin asks for it; its control templates (CVCRArchiveControls.ini) give the
list's bars the skin's scroll bars, which hide while there is nothing to scroll, and its rows the dialog's
labels' font.
The dialog templates place the controls; the skins give them the looks of
the jxgui4_0_controls.ini of the folder above.  The start pages' buttons are
tiles taller than the button picture: their control templates
(CVCRStartPageControls.ini) are that file's dialog and button templates with a
button that stretches its picture over its whole height, and the titles' template of
their top row.  The controls container keeps its
rectangular shape (no BottomBarRegion.bmp is written).

Run from anywhere:  python3 tools/skins/make_recorder_skins.py
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Bitmaps", "jxgui.4.0", "vcr")

BUTTON = ("CJX_UniButton", "JXGUIButton")
TILE = ("CJX_UniButton", "JXGUIStartPageButton")
TEXT = ("CJX_Static", "JXGUIRequesterText")
# The logo, the page's title and the explorer's title: one line in the
# middle of its box's height, a little in from its left edge.
TITLE = ("CJX_Static", "JXGUIRecorderTitle")


# Named from the skins' folder (Bitmaps/jxgui.4.0/), as their other control
# templates are, so its pictures are those of jxgui4_0_controls.ini there.
START_CONTROLS = "vcr/CVCRStartPageControls.ini"
# The window's own control templates, beside that file's.
WINDOW_CONTROLS = "vcr/CVCRWindowControls.ini"
# The recording archive's control templates: its list's bars are the skin's
# scroll bars, with their arrows, track and thumb pictures.
ARCHIVE_CONTROLS = "vcr/CVCRArchiveControls.ini"


# The texts the skin gives its buttons in place of their templates' own.
BUTTON_TEXTS = {
    # The full-screen strip's window buttons read as the framed window's do.
    "CVCRControlsFullscreenDlg": {"IDC_VCR_LEAVEFULLSCREEN": "Window", "IDC_VCR_MINIMIZE": "_", "IDC_VCR_CLOSE": "X"},
    # The folder button over the explorer's list leads to the page's standard
    # folder of the media settings; the template's names are not for showing.
    "CVideoRecorder": {"IDC_VCR_ROOT": "Standard folder", "IDC_VCR_ROOTPHOTOS": "Standard folder",
                       "IDC_VCR_ROOTMUSIC": "Standard folder", "IDC_VCR_ROOTVIDEOS": "Standard folder"},
}


def skin(name, title, template, controls, control_file="jxgui4_0_controls.ini", dialog_controls=None):
    head = "[dialog]\nname = %s\ntemplate = %s\ncontrolTemplateFile = %s\n" % (name, template, control_file)
    if dialog_controls:
        head += "dialogControlTemplateFile = %s\n" % dialog_controls
    parts = ["; Skin of the TV & Media Center's %s.  Written by tools/skins/make_recorder_skins.py.\n" % title,
             head + "dialogIniFlags = JXBDD_FLAG_NONE\n"]
    texts = BUTTON_TEXTS.get(name, {})
    for control, (kind, look, *place) in controls:
        create = "create" if kind == "unknown" or place else "subclass"
        section = "[%s]\ntype = %s\ncreate = %s\ntemplate = %s\n" % (control, kind, create, look)
        if place:
            section += "position = %d, %d, %d, %d\nstyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP\n" % place[0]
        if control in texts:
            section += "text = %s\n" % texts[control]
        parts.append(section)
    parts += option_rows(name)
    return "\n".join(parts)


# The VCR settings' option rows below "No picture while recording": the
# places of the dialog's third to sixth option row (pixels of its client
# area), and the rows that take them top to bottom. The receiver's clock and
# guide options, hidden for a TV card, stand last there, so that the rows a
# TV card shows close up under "No picture while recording"; a receiver
# shows them in the dialog's own order.
OPTION_ROW_TOPS = (348, 367, 387, 406)
OPTION_ROW_LEFT, OPTION_ROW_RIGHT, OPTION_ROW_HEIGHT = 12, 372, 16
OPTION_ROWS = {
    "CVideoRecorderSettingsDlg": ("IDC_CHECK_VIDREC_ADANALYSIS", "IDC_CHECK_VIDREC_DOLBY",
                                  "IDC_CHECK_VIDREC_EPGBACKGROUND", "IDC_CHECK_VIDREC_SYNCTIME"),
    "CVideoRecorderSettingsDlgSmall": ("IDC_CHECK_VIDREC_EPGBACKGROUND", "IDC_CHECK_VIDREC_SYNCTIME",
                                       "IDC_CHECK_VIDREC_ADANALYSIS", "IDC_CHECK_VIDREC_DOLBY"),
}


def option_rows(name):
    """The sections that place a dialog's option rows (its own check boxes)."""
    rows = []
    for control, top in zip(OPTION_ROWS.get(name, ()), OPTION_ROW_TOPS):
        rows.append("[%s]\ntype = unknown\ncreate = subclass\nposition = %d, %d, %d, %d\n"
                    % (control, OPTION_ROW_LEFT, top, OPTION_ROW_RIGHT, top + OPTION_ROW_HEIGHT))
    return rows


RECORDER = [("IDC_VCR_LOGO", TITLE), ("IDC_VCR_TITLE", TITLE)] + [
    (name, BUTTON) for name in ("IDC_VCR_TOPMOST", "IDC_VCR_ENLARGE", "IDC_VCR_WINDOWMODE", "IDC_VCR_FULLSCREEN",
                                "IDC_VCR_MINIMIZE", "IDC_VCR_HELP", "IDC_VCR_CLOSE", "IDC_VCR_PREV", "IDC_VCR_NEXT",
                                "IDC_VCR_UP", "IDC_VCR_ROOT", "IDC_VCR_ROOTPHOTOS", "IDC_VCR_ROOTMUSIC",
                                "IDC_VCR_ROOTVIDEOS")] + [("IDC_VCR_EXPLORERTITLE", TITLE)]

STATUS = [("IDC_STATUS_LEFT", TEXT), ("IDC_STATUS_MAIN", TEXT), ("IDC_STATUS_RIGHT", TEXT)]

TV_BAR = [(name, BUTTON) for name in ("IDC_VCR_BACK", "IDC_VCR_SETUP", "IDC_VCR_CHDOWN", "IDC_VCR_CHLIST",
                                      "IDC_VCR_CHUP", "IDC_VCR_PROGRAM", "IDC_VCR_TIMESHIFT", "IDC_VCR_RECORD",
                                      "IDC_VCR_FASTREC", "IDC_VCR_MUTE", "IDC_VCR_VOLDOWN", "IDC_VCR_VOLUP",
                                      "IDC_VCR_INFO", "IDC_VCR_TOVCR", "IDC_VCR_MENU", "IDC_VCR_VOLUME")] + [("IDC_VCR_CHANNELVIEW", TEXT)]

# The bars' picture buttons without a template item, made by the skin at
# their places (pixels): on both bars together at the right end of the button
# row, 3 pixels after its last button ("..." on the TV bar, "-> TV" on the VCR bar).
def picture_button(look, left, top):
    return ("CJX_UniButton", look, (left, top, left + 16, top + 16))


TV_BAR += [("IDC_VCR_QUICKCHANNEL", picture_button("JXGUIQuickChannelButton", 819, 13)),
           ("IDC_VCR_BRIGHTNESS", picture_button("JXGUIBrightnessButton", 837, 13))]

VCR_BAR = [(name, BUTTON) for name in ("IDC_VCR_BACK", "IDC_VCR_SETUP", "IDC_VCR_TIMER", "IDC_VCR_LOAD",
                                       "IDC_VCR_D2D", "IDC_VCR_TOSTART", "IDC_VCR_REW", "IDC_VCR_STOP",
                                       "IDC_VCR_PLAY", "IDC_VCR_FF", "IDC_VCR_TIMESHIFT", "IDC_VCR_RECORD",
                                       "IDC_VCR_FASTREC", "IDC_VCR_MUTE", "IDC_VCR_VOLDOWN", "IDC_VCR_VOLUP",
                                       "IDC_VCR_INFO", "IDC_VCR_TOTV", "IDC_VCR_VOLUME")] + [
    ("IDC_VCR_SMPTE", TEXT), ("IDC_VCR_LEVELMETER", ("CJX_PeakMeterCtrl", "JXGUIProgressBar")),
    ("IDC_VCR_QUICKCHANNEL", picture_button("JXGUIQuickChannelButton", 789, 10)),
    ("IDC_VCR_BRIGHTNESS", picture_button("JXGUIBrightnessButton", 807, 10))]

MEDIA_BAR = [(name, BUTTON) for name in ("IDC_VCR_BACK", "IDC_VCR_REW", "IDC_VCR_STOP", "IDC_VCR_PLAY", "IDC_VCR_FF",
                                         "IDC_VCR_ZOOMOUT", "IDC_VCR_ZOOMIN", "IDC_VCR_INFO", "IDC_VCR_MUTE",
                                         "IDC_VCR_SETUP", "IDC_VCR_VOLDOWN", "IDC_VCR_VOLUP")] + [("IDC_VCR_SMPTE", TEXT)]

FULLSCREEN = [("IDC_VCR_LOGO", TITLE), ("IDC_VCR_TITLE", TITLE)] + [
    (name, BUTTON) for name in ("IDC_VCR_LEAVEFULLSCREEN", "IDC_VCR_MINIMIZE", "IDC_VCR_HELP", "IDC_VCR_CLOSE")]

ARCHIVE = [("IDC_TITLE_CAPTION", TEXT), ("IDC_RECARC_FOLDER", TEXT), ("IDC_RECARC_SPACE", TEXT)] + [
    (name, BUTTON) for name in ("IDC_RECARC_MORE_INFO", "IDC_RECARC_DELETE", "IDC_RECARC_SEARCH",
                                "IDC_RECARC_MEDIA_PROGRAM", "IDOK", "IDCANCEL")] + [
    ("IDC_RECARC_CAPTURED_FILES", ("unknown", "JXGUITreeList"))]

CHANNEL_POPUP = [("IDC_VIDREC_CHANNEL_LIST_BOX", ("CJX_ListBox", "JXGUIListBox")), ("IDC_VIDREC_CHANNEL_LIST", BUTTON)]

RECORD_NAME = [("IDC_TITLE_CAPTION", TEXT), ("IDC_VIDREC_RECORD_NAME", ("CJX_Edit", "JXGUIEditFramed"))] + [
    (name, BUTTON) for name in ("IDOK", "IDC_VIDREC_DELETE", "IDCANCEL")]

MEDIA_SETTINGS = [("IDC_STATIC_TITLE_CAPTION", TEXT), ("IDC_MCSET_PHOTO_LENGTH", ("CJX_Edit", "JXGUIEditFramed"))] + [
    (name, BUTTON) for name in ("IDC_MCSET_BROWSE_PHOTO", "IDC_MCSET_BROWSE_MUSIC", "IDC_MCSET_BROWSE_VIDEO",
                                "IDC_MCSET_RESET", "IDC_MCSET_OK", "IDCANCEL")]

COMBO = ("CJX_ComboBox", "JXGUIComboBox")
METER = ("CJX_PeakMeterCtrl", "JXGUIPeakMeterVertical")

VCR_SETTINGS = [("IDC_STATIC_TITLE_CAPTION", TEXT)] + [
    (name, COMBO) for name in ("IDC_DV_REC_DEVICECOMBO", "IDC_DV_REC_DEVICECOMBO2", "IDC_COMBO_TVINPUTLINE",
                               "IDC_COMBO_CAPTURE_PRESET", "IDC_CB_VIDREC_SETTINGS_COUNTRY")] + [
    (name, METER) for name in ("IDC_STATIC_CAPTURE_PEAKLEFT", "IDC_STATIC_CAPTURE_PEAKRIGHT")]

# The start pages' top row: the maker's name and the TV & Media Center's
# title in the caption font, as the window's own logo and title read.
START_TITLE = [("IDC_START_MAKER", TITLE), ("IDC_TITLE_CAPTION", TITLE)]

START_PAGE = START_TITLE + [(name, TILE) for name in ("IDC_MCSTART_TV", "IDC_MCSTART_RECORDER", "IDC_MCSTART_VIDEO",
                                          "IDC_MCSTART_PHOTO", "IDC_MCSTART_AUDIO", "IDC_MCSTART_BACK",
                                          "IDC_MCSTART_EXIT")]

EXPLORER_START = START_TITLE + [(name, TILE) for name in ("IDC_EXPSTART_1", "IDC_EXPSTART_2", "IDC_EXPSTART_3",
                                              "IDC_EXPSTART_4", "IDC_EXPSTART_BACK", "IDC_EXPSTART_HELP")]

PHOTOS_START = START_TITLE + [(name, TILE) for name in ("IDC_EXPSTART_PHOTO_YEARS", "IDC_EXPSTART_PHOTO_CATEGORIES",
                                            "IDC_EXPSTART_PHOTO_FOLDER", "IDC_EXPSTART_PHOTO_FOLDERS",
                                            "IDC_EXPSTART_BACK")]

MUSIC_START = START_TITLE + [(name, TILE) for name in ("IDC_EXPSTART_ALBUMS", "IDC_EXPSTART_GENRES",
                                           "IDC_EXPSTART_MUSIC_CATEGORIES", "IDC_EXPSTART_ARTISTS",
                                           "IDC_EXPSTART_MUSIC_FOLDER", "IDC_EXPSTART_MUSIC_FOLDERS",
                                           "IDC_EXPSTART_BACK")]

VIDEOS_START = START_TITLE + [(name, TILE) for name in ("IDC_EXPSTART_VIDEO_YEARS", "IDC_EXPSTART_VIDEO_CATEGORIES",
                                            "IDC_EXPSTART_VIDEO_FOLDER", "IDC_EXPSTART_VIDEO_FOLDERS",
                                            "IDC_EXPSTART_BACK")]

SKINS = [
    ("CVideoRecorder.ini", "CVideoRecorder", "window", "JXGUIDialog", RECORDER, "jxgui4_0_controls.ini",
     WINDOW_CONTROLS),
    ("CVCRStatusBar.ini", "CVCRStatusBar", "information bar", "JXGUIDialog", STATUS),
    ("CVCRControlsContainer.ini", "CVCRControlsContainer", "controls container", "JXGUIDialog", []),
    ("CVCRContainerBottomBar_Base.ini", "CVCRContainerBottomBar_Base", "TV bar", "JXGUIDialog", TV_BAR),
    ("CVCRContainerBottomBar_VCR.ini", "CVCRContainerBottomBar_VCR", "VCR bar", "JXGUIDialog", VCR_BAR),
    ("CVCRContainerBottomBar.ini", "CVCRContainerBottomBar", "media bar", "JXGUIDialog", MEDIA_BAR),
    ("CVCRContainerBottomBar_Fotos.ini", "CVCRContainerBottomBar_Fotos", "Photos bar", "JXGUIDialog", MEDIA_BAR),
    ("CVCRContainerBottomBar_Videos.ini", "CVCRContainerBottomBar_Videos", "Videos bar", "JXGUIDialog", MEDIA_BAR),
    ("CVCRContainerBottomBar_Music.ini", "CVCRContainerBottomBar_Music", "Audio bar", "JXGUIDialog", MEDIA_BAR),
    ("CVCRControlsFullscreenDlg.ini", "CVCRControlsFullscreenDlg", "full-screen controls", "JXGUIDialog",
     FULLSCREEN, "jxgui4_0_controls.ini", WINDOW_CONTROLS),
    ("CVideoRecorderWorkerWindow.ini", "CVideoRecorderWorkerWindow", "busy window", "JXGUIDialog",
     [("IDC_VCR_WORKERTEXT", TEXT)]),
    ("CVCRChannelListSmall.ini", "CVCRChannelListSmall", "channel popup", "JXGUIDialog", CHANNEL_POPUP),
    ("CVideoRecorderRecordName.ini", "CVideoRecorderRecordName", "recording's name dialog", "JXGUIRequesterDialog",
     RECORD_NAME),
    ("CVideoRecorderSettingsDlgMC.ini", "CVideoRecorderSettingsDlgMC", "media pages' settings", "JXGUIRequesterDialog",
     MEDIA_SETTINGS),
    ("CVideoRecorderSettingsDlg.ini", "CVideoRecorderSettingsDlg", "VCR settings for a TV card", "JXGUIRequesterDialog",
     VCR_SETTINGS),
    ("CVideoRecorderSettingsDlgSmall.ini", "CVideoRecorderSettingsDlgSmall", "VCR settings for a digital receiver",
     "JXGUIRequesterDialog", VCR_SETTINGS),
    ("CVideoRecorderRecordArchive.ini", "CVideoRecorderRecordArchive", "recording archive", "JXGUIRequesterDialog",
     ARCHIVE, ARCHIVE_CONTROLS),
    ("CVCRMediaCenterStartDlg.ini", "CVCRMediaCenterStartDlg", "start page", "JXGUIDialog", START_PAGE,
     START_CONTROLS),
    ("CVCRExplorerStartDlg.ini", "CVCRExplorerStartDlg", "media pages' start page", "JXGUIDialog", EXPLORER_START,
     START_CONTROLS),
    ("CVCRExplorerStartDlg_Fotos.ini", "CVCRExplorerStartDlg_Fotos", "Photos page's start page", "JXGUIDialog",
     PHOTOS_START, START_CONTROLS),
    ("CVCRExplorerStartDlg_Music.ini", "CVCRExplorerStartDlg_Music", "Audio page's start page", "JXGUIDialog",
     MUSIC_START, START_CONTROLS),
    ("CVCRExplorerStartDlg_Videos.ini", "CVCRExplorerStartDlg_Videos", "Videos page's start page", "JXGUIDialog",
     VIDEOS_START, START_CONTROLS),
]


def sections(text):
    """The sections of a control template file by name, each with its lines."""
    found, name = {}, None
    for line in text.splitlines():
        if line.startswith("[") and line.rstrip().endswith("]"):
            name = line.strip()[1:-1]
            found[name] = []
        elif name is not None and line.strip() and not line.startswith(";"):
            found[name].append(line)
    return found


def start_page_controls():
    with open(os.path.join(OUT, "..", "jxgui4_0_controls.ini"), encoding="utf-8") as f:
        known = sections(f.read())
    parts = ["; Control templates of the TV & Media Center's start pages: the dialog and button\n"
             "; templates of the skins' folder, and the pages' tiles, buttons whose picture fills\n"
             "; their whole height.\n"
             "; Written by tools/skins/make_recorder_skins.py from ../jxgui4_0_controls.ini.\n"]
    for name in ("general", "initialization", "JXGUIDialog", "JXGUIButton"):
        parts.append("[%s]\n%s\n" % (name, "\n".join(known[name])))
    # A tile's picture fills its height (multi-line), its text stands in its middle.
    tile = []
    for line in known["JXGUIButton"]:
        if line.startswith("flags ="):
            line += " | JXB_MULTILINE"
        elif line.startswith("options ="):
            line += " | JXB_OPT_TEXTFORMAT"
        tile.append(line)
    tile.append("textFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS")
    parts.append("[JXGUIStartPageButton]\n%s\n" % "\n".join(tile))
    parts.append(title_template(known))
    return "\n".join(parts)


def title_template(known):
    """The titles' template: one line in the middle of its box's height."""
    title = []
    for line in known["JXGUIRequesterText"]:
        if line.startswith("options ="):
            line += " | JXS_OPT_SETTEXTOFFSET"
        elif line.startswith("flags ="):
            line = line.replace(" | JXS_MULTILINE", "")
        elif line.startswith("textFormat ="):
            line = "textFormat = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX"
        title.append(line)
    title.append("textOffset = 5, 0, 4, 0")
    return "[JXGUIRecorderTitle]\n%s\n" % "\n".join(title)


# What the archive's skin takes from the folder's control templates.
ARCHIVE_TEMPLATES = ("general", "initialization", "JXGUIRequesterDialog", "JXGUIRequester", "JXGUIButton",
                     "JXGUIRequesterText", "JXGUITreeList", "JXGUIScrollBarVertical", "JXGUIScrollBarHorizontal",
                     "JXGUIScrollButtonUp", "JXGUIScrollButtonDown", "JXGUIScrollButtonLeft", "JXGUIScrollButtonRight",
                     "JXGUIScrollTrackVertical", "JXGUIScrollTrackHorizontal", "JXGUIScrollEndVertical",
                     "JXGUIScrollEndHorizontal")


def archive_controls():
    with open(os.path.join(OUT, "..", "jxgui4_0_controls.ini"), encoding="utf-8") as f:
        known = sections(f.read())
    parts = ["; Control templates of the TV & Media Center's recording archive: those of the\n"
             "; skins' folder, with the tree list's bars made of the skin's scroll bars.\n"
             "; Written by tools/skins/make_recorder_skins.py from ../jxgui4_0_controls.ini.\n"]
    for name in ARCHIVE_TEMPLATES:
        lines = list(known[name])
        if name == "JXGUITreeList":
            # The recordings read in the dialog's labels' font unless the
            # folder's list template names one of its own.
            if not any(line.startswith("font") for line in lines):
                lines += [line for line in known["JXGUIRequesterText"] if line.startswith("font.")]
            lines += ["DynamicHScroll.template = JXGUIScrollBarHorizontal",
                      "DynamicVScroll.template = JXGUIScrollBarVertical"]
        elif name.startswith("JXGUIScrollBar"):
            # A bar with nothing to scroll hides: its thumb would fill its track.
            lines = [line + " | JXSB_FLAG_DYNAMICHIDE" if line.startswith("flags =") else line for line in lines]
        parts.append("[%s]\n%s\n" % (name, "\n".join(lines)))
    return "\n".join(parts)


def window_controls():
    with open(os.path.join(OUT, "..", "jxgui4_0_controls.ini"), encoding="utf-8") as f:
        known = sections(f.read())
    parts = ["; Control templates of the TV & Media Center's window and its full-screen strip:\n"
             "; its titles, one line in the middle of their boxes.\n"
             "; Written by tools/skins/make_recorder_skins.py from ../jxgui4_0_controls.ini.\n"]
    parts.append(title_template(known))
    return "\n".join(parts)


def main():
    os.makedirs(OUT, exist_ok=True)
    for file_name, name, title, template, controls, *control_file in SKINS:
        with open(os.path.join(OUT, file_name), "w", newline="\n", encoding="utf-8") as f:
            f.write(skin(name, title, template, controls, *control_file))
    with open(os.path.join(OUT, "..", START_CONTROLS), "w", newline="\n", encoding="utf-8") as f:
        f.write(start_page_controls())
    with open(os.path.join(OUT, "..", WINDOW_CONTROLS), "w", newline="\n", encoding="utf-8") as f:
        f.write(window_controls())
    with open(os.path.join(OUT, "..", ARCHIVE_CONTROLS), "w", newline="\n", encoding="utf-8") as f:
        f.write(archive_controls())
    return 0


if __name__ == "__main__":
    sys.exit(main())
