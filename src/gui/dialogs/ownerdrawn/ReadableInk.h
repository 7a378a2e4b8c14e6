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

// How the mix with white or black is sought.
struct InkMixing {
  // The steps from the ink to white or black; more steps find a mix nearer
  // the ink.
  int steps = 32;
  // Never answer the pictures' transparent colour key (pure magenta): an ink
  // of that colour is mixed even where it reads, and a mix that lands on it
  // is passed over. For text drawn into pictures that are later blitted with
  // that key.
  bool avoidColourKey = false;
};

// The colour key the skins' pictures hold as transparent.
constexpr COLORREF kInkColourKey = RGB(255, 0, 255);

// The ink itself where it reads on the ground, else the nearest mix of it
// with white or black (whichever reads better on that ground) that does.
COLORREF ReadableInk(COLORREF ink, COLORREF ground);
COLORREF ReadableInk(COLORREF ink, COLORREF ground, const InkMixing& mixing);
// The same for text that may stand on either of two grounds at once (a
// label half over a fill): the mix reads on both where one can.
COLORREF ReadableInkOnBoth(COLORREF ink, COLORREF first, COLORREF second);
COLORREF ReadableInkOnBoth(COLORREF ink, COLORREF first, COLORREF second, const InkMixing& mixing);
