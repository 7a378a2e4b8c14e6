// The open BPM dialog and its status and progress line (the BPM finder when
// it is open, else the BPM and bar wizard). The analysis shows its progress
// on it, and holding Escape down while an analysis runs cancels it. Every
// call does nothing while neither dialog is open.
#pragma once

#include <cstdint>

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
