// The FFT filter's analysis of the object it works on: the averaged
// magnitude spectrum of a stretch of the object's source at the start
// cursor, which the filter's commands show, copy into its curve or learn
// from.
#pragma once

#include <cstdint>

class CAudioEffect;
class CFFTMBFX;

// Finds the object of the active project whose chains hold `filter` (null:
// the engine's FFT filter) and analyses 20 seconds of its source from the
// source position under the project's start cursor (the object's start when
// the cursor is outside it), through the object's tempo factor, at most to
// the source's end. With `warn` a cursor before the object or closer than
// 20 seconds to its end asks first (string 4052). The spectrum goes into the
// filter's "analyse_learn_temp" (channel buffer 29): frames of the effect
// view's Resolution under a Hann window, hop half a frame, each channel's
// magnitudes summed, then divided by the frames and channels and scaled by
// 100/N, in the 16-bit scale. 1 when analysed, 0 when the user declined, -1
// without an active project or object, or when the stretch cannot be read
// or is shorter than one frame.
int32_t AnalyseEffectObject(CFFTMBFX* engine, CAudioEffect* filter, int32_t warn);
