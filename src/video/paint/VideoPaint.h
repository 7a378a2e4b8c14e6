// Painting frames of a media project into device contexts: each project has
// its own DIB drawing handles (one for the special media kinds), opened on
// first use and closed with the project; screen drawing of pictures
// runs under the program's drawing lock. With "DebugMarkFrames" bit value 2
// a frame painted at the main monitor's size gets an orange bar on top, so
// that frames coming this way can be told from others.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// The orange of the marking bar (COLORREF).
constexpr COLORREF VIDEO_MARK_BAR_COLOUR = 0x00A5FF;

// Paints the source rectangle of the frame (y counted from its top row) into
// the destination rectangle; without a frame the destination is filled with
// the stock dark grey brush. flags: wait for the display's vertical blank
// first when the settings ask for it. A failed draw is logged.
void PaintVideoWithDrawDib(ProjektInfo* project, HDC dc, const RECT* destination, BITMAPINFOHEADER* frame,
                           const RECT* source, int flags);
// Orange lines over the top rows of a 24-bit frame: height / 8 rows, or 20
// when the height rounded down to a multiple of 8 is above 152.
void MarkColouredBar(BITMAPINFOHEADER* frame);
// Whether the rectangle has the size of the main video monitor's picture.
bool IsMonitorSizedRect(const RECT* rect);
// Closes the project's drawing handles.
void ReleaseProjectDrawDib(ProjektInfo* project);
