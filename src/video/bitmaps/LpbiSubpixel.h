// Sub-pixel placement helpers: antialiased edges of a rectangle given in
// fractional pixels.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// Fills the enclosing whole-pixel rectangle of (x0, y0, x1, y1) in an 8-bit
// mask with 255 and its edge rows and columns with their coverage
// (0..255); partly covered corners take both coverages. False for a mask
// that is not 8-bit, uncompressed and at least 1 × 1.
bool AntialiasMaskEdges(BITMAPINFOHEADER* mask, void* maskPixels, double x0, double y0, double x1, double y1);
