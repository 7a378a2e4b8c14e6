#!/usr/bin/env python3
"""Gives the main screen's layouts: the LAYOUT sections of the skin surface file
(make_tooltip_skin.py writes them into Bitmaps/Default/surface.ini with the
rest of that file).

Both work screens the program switches between (record: LAYOUT_NUM_IMPORT,
the one it starts in; edit: LAYOUT_NUM_EDIT) show the main frame with the
video monitor in the upper part of its movie area and the MDI client with
the movie windows below it, embedded; the record screen shows the import
window in the room left of the monitor, the edit screen the monitor at the
frame's left border:

  the main frame    fills the work area the first time; afterwards it keeps
                    the place the user gives it
  the monitor       below the frame's caption and tool bar, centred (edit: at
                    the frame's left border), its picture 4:3 at a size for
                    the screen's height (768 and any height without its own
                    size, 1024, 1080)
  the explorer      beside the monitor, from its right edge to the frame's
                    right border, as high as the monitor
  the import window (record only) on the monitor's other side, from the
                    frame's left border to the monitor's left edge, as high
                    as the monitor
  the MDI client    from the monitor's lower edge to the information bar,
                    the frame's width less its border; without the monitor
                    it starts below the tool bar
  the movie windows fill the MDI client

The burn screen (LAYOUT_NUM_BURN) shows the main frame with the disc maker
window alone in the movie area, from below the tool bar to the information
bar, the frame's width less its border.

Rules are one anchor each: the reference window ("0" the work area), the
left, top, right and bottom edge codes, the whole-window options and the
four offsets (an edge lands on the reference's edge less its offset); a
screen-resolution rule stands in for the rule of its number on a screen of
its width or height, an alternate rule for one whose reference is hidden.
"""

# The frame's caption and main tool bar above the movie area, the border
# and information bar below it, the border at its sides (window pixels).
FRAME_TOP = 41
FRAME_BOTTOM = 35
FRAME_SIDE = 1
# The monitor's picture by the screen's height (it shares the height with
# the timeline below it): screen height -> (width, height); 0 is every
# screen without its own size (768 and less). The monitor adds its margins
# around the picture (its title above, its controls below).
MONITOR_PICTURE = {0: (320, 240), 1024: (448, 336), 1080: (576, 432)}
MONITOR_MARGINS = (11, 36, 13, 52)
# The monitor's sizing border around its client area.
MONITOR_BORDER = 4

ALL = ("LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_EXPLORER | "
       "LAYOUT_WINDOW_VISIBLE_PROJECT | LAYOUT_WINDOW_VISIBLE_MDICLIENT")
# The record screen, where a movie's material comes in, offers the ways in.
RECORD = ALL + " | LAYOUT_WINDOW_VISIBLE_IMPORT"
# The burn screen shows the disc maker window alone in the frame's movie area.
BURN = "LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_BURN"
PROJECT_FOCUS = "LAYOUT_WINDOW_VISIBLE_PROJECT"
LAYOUTS = (("Record", "LAYOUT_NUM_IMPORT", RECORD, PROJECT_FOCUS), ("Edit", "LAYOUT_NUM_EDIT", ALL, PROJECT_FOCUS),
           ("Burn", "LAYOUT_NUM_BURN", BURN, "LAYOUT_WINDOW_VISIBLE_BURN"))

HEADER = """
; The main screen's layouts.  Written by tools/skins/make_layout_skin.py.
[LAYOUT]
count = %d
"""

LAYOUT = """
[LAYOUT:%(upper)s]
number = %(number)s
flags = %(flags)s
options = LAYOUT_OPT_EMBEDDED
defaultFocus = %(focus)s
"""

WINDOWS = """
[LAYOUT:GLOBAL:MAINFRAME]
flags = LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT
align000 = 0, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, 0, 0, 0, 0

[LAYOUT:GLOBAL:VIDEO]
align000 = %(monitor0)s
alignScreenRes000 = %(monitor1080)s
align001 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, 0, 0, 0, LAYOUT_CENTERX, 0, 0, 0, 0
alignScreenRes001 = %(monitor1024)s

[LAYOUT:GLOBAL:EXPLORER]
align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, 0, JXGUI_RIGHT, 0, JXGUI_SIZEX, 0, 0, %(rside)d, 0
align001 = LAYOUT_WINDOW_VISIBLE_VIDEO, JXGUI_RIGHT, JXGUI_TOP, 0, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, 0, 0, 0, 0

[LAYOUT:GLOBAL:IMPORT]
align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, 0, 0, 0, JXGUI_SIZEX, %(side)d, 0, 0, 0
align001 = LAYOUT_WINDOW_VISIBLE_VIDEO, 0, JXGUI_TOP, JXGUI_LEFT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, 0, 0, 0, 0

[LAYOUT:GLOBAL:MDICLIENT]
align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, %(side)d, %(top)d, %(rside)d, %(bottom)d
align001 = LAYOUT_WINDOW_VISIBLE_VIDEO, 0, JXGUI_BOTTOM, 0, 0, JXGUI_SIZEY, 0, 0, 0, 0
alignAlternate001 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, JXGUI_TOP, 0, 0, JXGUI_SIZEY, 0, %(top)d, 0, 0

[LAYOUT:GLOBAL:PROJECT]
align000 = LAYOUT_WINDOW_VISIBLE_MDICLIENT, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, 0, 0, 0, 0

[LAYOUT:GLOBAL:BURN]
align000 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX | JXGUI_SIZEY, %(side)d, %(top)d, %(rside)d, %(bottom)d
"""

# The edit screen has no import window: its monitor stands at the frame's
# left border, so that the explorer beside it reaches to the right border and
# no room is left empty.
EDIT_WINDOWS = """
[LAYOUT:EDIT:VIDEO]
align000 = %(monitor0)s
alignScreenRes000 = %(monitor1080)s
align001 = LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, 0, 0, 0, 0, %(side)d, 0, 0, 0
alignScreenRes001 = %(monitor1024)s
"""


def monitor_rule(screen, centred=True):
    """The monitor's place for a screen: its window from the frame's top left
    below the tool bar, then centred across the frame (else at the frame's
    left border)."""
    width, height = MONITOR_PICTURE[screen]
    left, top, right, bottom = MONITOR_MARGINS
    width += left + right + 2 * MONITOR_BORDER
    height += top + bottom + 2 * MONITOR_BORDER
    side = 0 if centred else FRAME_SIDE
    rule = "LAYOUT_WINDOW_VISIBLE_MAINFRAME, JXGUI_LEFT, JXGUI_TOP, JXGUI_LEFT, JXGUI_TOP, JXGUI_SIZEX | JXGUI_SIZEY%s, " \
           "%d, %d, %d, %d" % (" | LAYOUT_CENTERX" if centred else "", -side, -FRAME_TOP, -(side + width),
                               -(FRAME_TOP + height))
    if screen:
        rule += ", 0, %d" % screen
    return rule


def layout_surface_text():
    text = HEADER % len(LAYOUTS)
    text += "".join("%d = %s\n" % (i, layout[0]) for i, layout in enumerate(LAYOUTS))
    for name, number, windows, focus in LAYOUTS:
        text += LAYOUT % {"upper": name.upper(), "number": number, "flags": windows, "focus": focus}
    text += WINDOWS % {"monitor0": monitor_rule(0), "monitor1024": monitor_rule(1024),
                       "monitor1080": monitor_rule(1080), "top": -FRAME_TOP, "side": -FRAME_SIDE,
                       "rside": FRAME_SIDE, "bottom": FRAME_BOTTOM}
    text += EDIT_WINDOWS % {"monitor0": monitor_rule(0, False), "monitor1024": monitor_rule(1024, False),
                            "monitor1080": monitor_rule(1080, False), "side": -FRAME_SIDE}
    return text
