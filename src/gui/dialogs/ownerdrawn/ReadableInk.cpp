/*
 * Finds a text colour that can be told apart from one or two grounds. Contrast is a ratio of
 * luminances, and for two grounds the lower ratio counts. The short forms pass the same ground
 * twice or fill in default mixing, so the search itself is in the last function.
 */
#include "gui/dialogs/ownerdrawn/ReadableInk.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"

namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF c) {
  return 0.2126 * Linear(GetRValue(c)) + 0.7152 * Linear(GetGValue(c)) + 0.0722 * Linear(GetBValue(c));
}

// The ink mixed with the target by step / steps.
COLORREF Mix(COLORREF ink, COLORREF target, int step, int steps) {
  // Whole-number steps that round towards the ink: 200 towards 255 at step 8 of 32 gives 200 + 440
  // / 32 = 213. The last step gives the target exactly.
  auto channel = [&](int from, int to) { return from + (to - from) * step / steps; };
  return RGB(channel(GetRValue(ink), GetRValue(target)), channel(GetGValue(ink), GetGValue(target)),
             channel(GetBValue(ink), GetBValue(target)));
}

double Least(COLORREF ink, COLORREF first, COLORREF second) {
  return std::min(InkContrast(ink, first), InkContrast(ink, second));
}

}  // namespace

double InkContrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ReadableInk(COLORREF ink, COLORREF ground) { return ReadableInkOnBoth(ink, ground, ground, InkMixing{}); }

COLORREF ReadableInk(COLORREF ink, COLORREF ground, const InkMixing& mixing) {
  return ReadableInkOnBoth(ink, ground, ground, mixing);
}

COLORREF ReadableInkOnBoth(COLORREF ink, COLORREF first, COLORREF second) {
  return ReadableInkOnBoth(ink, first, second, InkMixing{});
}

COLORREF ReadableInkOnBoth(COLORREF ink, COLORREF first, COLORREF second, const InkMixing& mixing) {
  // The mask drops the high byte, so only red, green and blue are compared with the key.
  auto allowed = [&](COLORREF c) { return !mixing.avoidColourKey || (c & 0xFFFFFF) != kInkColourKey; };
  if (allowed(ink) && Least(ink, first, second) >= kReadableContrast) return ink;
  // Towards white on dark grounds, towards black on light ones: the end
  // that stands further from both grounds.
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const COLORREF target = Least(white, first, second) >= Least(black, first, second) ? white : black;
  // A count of zero or less would divide by zero in Mix or skip the loop.
  const int steps = std::max(1, mixing.steps);
  for (int step = 1; step <= steps; ++step) {
    const COLORREF mixed = Mix(ink, target, step, steps);
    if (allowed(mixed) && Least(mixed, first, second) >= kReadableContrast) return mixed;
  }
  // Reached when even pure white or black misses the contrast, as with one black and one white
  // ground.
  return target;
}
