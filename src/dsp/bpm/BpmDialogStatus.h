// The open BPM dialog and its status and progress line (the BPM finder when
// it is open, else the BPM and bar wizard). The analysis shows its progress
// on it, and holding Escape down while an analysis runs cancels it. Every
// call does nothing while neither dialog is open.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

class CWnd;
class WR_Status;

// The open BPM finder, else the open BPM and bar wizard, else null.
CWnd* GetOpenBPMDialog();
WR_Status* GetBPMDialogStatusLine();
void SetBPMDialogStatusRange(int32_t from, int32_t to, int32_t position);
// Moves the bar; while the tempo core is busy, Escape held down drops its
// continue flag, which ends the analysis at its next block.
void SetBPMDialogStatusPosition(int32_t position);
void SetBPMDialogStatusText(const char* text);
// The line empty again, its bar back at the start.
void StopBPMDialogStatus();

// The tracker's state line of both dialogs (a static on the locked or the
// unlocked colour): the dialog draws it itself, so that its text stands one
// space in from the line's left end, as on the status line, instead of on the
// edge of its colour. `MakeTrackerStateLineOwnDrawn` hands the static `id` of
// `dialog` to its parent's drawing; `DrawTrackerStateLine` answers the
// WM_DRAWITEM of such a line (false for any other), on the brush its parent
// gives for WM_CTLCOLORSTATIC.
void MakeTrackerStateLineOwnDrawn(CWnd* dialog, int id);
bool DrawTrackerStateLine(LPARAM drawItem);
