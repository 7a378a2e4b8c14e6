// RGB24 frames into the YUV layouts the video modes are fed: packed YUY2
// (the bitmap library's conversion) and planar YV12 (Y, then V, then U, each
// chroma sample from a 2 × 2 block), studio range, rows top-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// `pixels` rows of the 24-bit picture (either order) into the planes; the Y
// plane has lines of yPitch bytes, the chroma planes of yPitch / 2.
bool ConvertLpbi24ToYv12(const BITMAPINFOHEADER* picture, const void* pixels, BYTE* yPlane, BYTE* vPlane,
                         BYTE* uPlane, LONG yPitch);
// Top-down YV12 planes back into the 24-bit picture.
bool ConvertYv12ToLpbi24(const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane, LONG yPitch,
                         const BITMAPINFOHEADER* picture, void* pixels);

// Top-down YUY2 rows (of Yuy2Stride bytes) or YV12 planes into top-down
// 32-bit BGRX rows of `pitch` bytes, for presenting a YUV surface.
void ConvertYuy2ToBgrx(const BYTE* yuy2, LONG width, LONG height, BYTE* out, size_t pitch);
void ConvertYv12ToBgrx(const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane, LONG width, LONG height,
                       BYTE* out, size_t pitch);
