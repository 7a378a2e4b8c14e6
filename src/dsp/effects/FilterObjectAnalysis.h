// The FFT filter's analysis of the object it works on: the averaged
// magnitude spectrum of the object's source range, which the filter's
// commands show, copy into its curve or learn from.
#pragma once

#include <cstdint>

class CAudioEffect;
class CFFTMBFX;

// Finds the object of the active project whose chains hold `filter` (null:
// the engine's FFT filter) and analyses its source range into the filter's
// "analyse_learn_temp" (channel buffer 29): frames of the engine's frame
// length N under a Hann window, hop N/2, each channel's magnitudes summed,
// then divided by the frames and channels and scaled by 100/N, in the 16-bit
// scale. Above 0 done, below 0 the source cannot be read or is shorter than
// one frame, 0 no such object.
int32_t AnalyseFilterObject(CFFTMBFX* engine, CAudioEffect* filter, int32_t flag);
