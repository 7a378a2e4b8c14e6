// Frame number and times written into exported frames, so that a frame of an
// export can be traced back to its position ("DebugMarkFrames" bit 3).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"

struct ProjektInfo;

// "%06ld-%s  %s %6.1lf": the frame number, its time (frameNumber × 0.04 s),
// the given time (milliseconds) and the value.
std::string FormatFrameTimeStamp(ProjektInfo* project, int32_t frameNumber, int64_t milliseconds, double value);
// Writes the stamp in white into the frame, height / 28 rows below its top,
// for the active project; nothing without one.
void MarkFrameTimeStamp(BITMAPINFOHEADER* frame, int32_t frameNumber, int64_t milliseconds, double value);
