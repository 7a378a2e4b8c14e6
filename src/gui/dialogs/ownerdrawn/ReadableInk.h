// Text colours that read on the ground they are drawn on. A colour chosen
// for one ground (a pattern's red on light grey) keeps its hue on another
// and is only lightened or darkened, towards white or black, as far as
// small text needs to stand out from that ground.
#pragma once

#include "platform/win/WinTypes.h"

// The contrast of two colours as a reader weighs it: the lighter's relative
// luminance over the darker's, each with 0.05 added for flare (1 to 21).
double InkContrast(COLORREF a, COLORREF b);

// The contrast small text needs.
constexpr double kReadableContrast = 4.5;

// The ink itself where it reads on the ground, else the nearest mix of it
// with white or black (whichever reads better on that ground) that does.
COLORREF ReadableInk(COLORREF ink, COLORREF ground);
// The same for text that may stand on either of two grounds at once (a
// label half over a fill): the mix reads on both where one can.
COLORREF ReadableInkOnBoth(COLORREF ink, COLORREF first, COLORREF second);
