// Picture projects drawn for the arranger and the help pages: a picture cut
// free of its uniform borders, and a picture with a caption over it.
#pragma once

#include "platform/gdi/Gdi.h"

struct ProjektInfo;

// Draws the picture of a picture project into the rectangle; with trim the
// rows and columns of one colour at its four sides are left out first.
// False when nothing was drawn (no picture project, no picture).
bool DrawPictureTrimmed(ProjektInfo* project, const RECT* rect, HDC dc, bool trim);
// The picture (trimmed only without a caption) and the caption in the
// program's font, centred and broken into lines over it. The offsets are
// scaled by the factors; the font's height by the smaller factor.
bool DrawPictureWithCaption(ProjektInfo* project, int left, int top, int right, int bottom, HDC dc,
                            const char* caption, int offsetX, int offsetY, int fontSize, COLORREF textColour,
                            double xFactor, double yFactor);

// The part of a 24- or 32-bit picture (rows counted from the top) left when
// its uniform border rows and columns are taken away, side by side until
// none is left; the whole picture for other depths or when all would go.
RECT TrimmedPictureRect(const BITMAPINFOHEADER* picture, const BYTE* bits);
