// A one-pixel 3D frame: light and dark edges, swapped for a pressed look.
#pragma once

#include "platform/win/WinTypes.h"

class CDC;

// Left and top edges in secondColour, right and bottom in firstColour (the
// other way round when pressed). Lines end before their end point.
void Draw3DFrame(CDC* pDC, int left, int top, int right, int bottom, COLORREF firstColour, COLORREF secondColour,
                 bool pressed);
