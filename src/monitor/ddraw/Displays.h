// The machine's displays and the placement of the main window and the main
// monitor on them. A display at least twice as wide as it is high is taken
// for two displays side by side (a spanned desktop) and split.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "platform/win/WinTypes.h"

constexpr int MAX_DISPLAYS = 32;
// Own result codes.
constexpr LONG DISPLAY_E_EMPTY_RECT = -10000006;
constexpr LONG DISPLAY_E_ENUMERATION = -10000012;
constexpr LONG DISPLAY_E_UNKNOWN_COMMAND = -10000013;
constexpr LONG DISPLAY_E_NEEDS_TWO = -10000014;

struct DisplayList {
  int32_t count = 0;
  int32_t primary = -1;
  RECT rect[MAX_DISPLAYS] = {};
  RECT work[MAX_DISPLAYS] = {};
  HMONITOR monitor[MAX_DISPLAYS] = {};
  char name[MAX_DISPLAYS][32] = {};
  int32_t hasOverlay[MAX_DISPLAYS] = {};
  int32_t maxOverlays[MAX_DISPLAYS] = {};
  int32_t visibleOverlays[MAX_DISPLAYS] = {};
  int32_t wide[MAX_DISPLAYS] = {};
};

RECT GetScreenRect();
RECT GetWorkArea();
void CenterRectOnScreen(RECT* rect);
// 0; a machine with one display lists "DISPLAY".
LONG BuildDisplayList(DisplayList* list);
int CountDisplays();
bool HasSeveralDisplays();
// The entry of the display the rectangle is on (for a split display the half
// holding its horizontal centre); -1 when none.
int FindDisplayOfRect(const DisplayList& list, const RECT& rect);
// The display rectangle, clipped to the work area when asked.
RECT GetDisplayArea(const DisplayList& list, int index, bool workArea);
bool GetDisplayAreaOfRect(const DisplayList& list, const RECT& rect, bool workArea, RECT* area);
// The area of the display that holds the main monitor window.
LONG GetMonitorDisplayArea(RECT* rect, bool workArea);
// The main window gets the work area of the display it is on (unless it has
// it already); with a rectangle asked for, only the work area is given.
LONG FitMainWindowToDisplay(const DisplayList* list, RECT* rect);
// The main monitor window gets the work area of the display it is on
// (unless it has it already; `force` places it anyway).
LONG FitMonitorWindowToDisplay(const DisplayList* list, RECT* rect, bool force);
// The picture's rectangle on the full-screen monitor inside `rect` (screen
// coordinates; empty: the monitor's window rectangle): with the controls
// inside the frame's normal margins; stretched it fills that, else the active
// movie's render size is centred when it fits, or the largest rectangle of
// its proportions.
RECT ComputeFullScreenVideoRect(RECT rect, bool controls, bool stretch);
// The output types of the overlay kinds (2, 4); switches the monitor to the
// overlay mixer unless it already shows an overlay; true when it switched.
bool IsOverlayOutputType();
bool SwitchToOverlayOutput();

struct ProgramSettingsRecord;
// The screen layouts of the placement commands: 0 the monitor back in the
// main screen, 1 overlay output there, 2 to 4 the monitor on a display of
// its own (3 and 4 switch the maximised monitor's controls on and off), 6
// and 7 the main window over the displays beside it, 8 full-screen playback.
LONG ArrangeMonitorWindow(int command, ProgramSettingsRecord* settings);
// The settings' choices 0 to 4 (commands 0, 1, 6, 2, 7); then every open
// movie's windows are updated.
LONG ApplyMonitorPlacement(int choice, ProgramSettingsRecord* settings);
// A choice the settings dialog leaves to apply after OK (-1: none).
void SetPendingMonitorPlacement(int choice);
void ApplyPendingMonitorPlacement();
