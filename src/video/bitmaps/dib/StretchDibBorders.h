// Bringing a 24-bit CDIB to a new size while its border strips keep their
// pixel size: the outer strips are copied one to one and only the middle band
// is resampled. Skin frames are drawn this way at the sizes the layout picks.
//
// The bitmap is held through a slot (a pointer to the CDIB pointer); each
// operation deletes the bitmap in the slot, stores the new one there and
// returns it. The device context is only tested for presence.
#pragma once

#include "platform/win/WinTypes.h"

class CDC;
class CDIB;

// Null, and the slot untouched, without a DC, a slot or a bitmap in it, or
// when a new bitmap cannot be made (the borders must leave a middle).
CDIB* StretchDibMiddleColumns(CDC* dc, CDIB** slot, int left, int right, int newWidth);
CDIB* StretchDibMiddleRows(CDC* dc, CDIB** slot, int top, int bottom, int newHeight);
// Rows first, then columns. After a failed step the slot's bitmap is deleted
// and the slot holds null.
CDIB* StretchDibKeepingBorders(CDC* dc, CDIB** slot, const RECT* borders, SIZE newSize);
