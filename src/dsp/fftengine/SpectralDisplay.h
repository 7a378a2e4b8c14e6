// What the live spectrum view of the spectral dialogs is fed with while the
// denoiser runs: a counter that says when a display is due (not every
// block), a smooth magnitude curve of a processed spectrum, and the hand-over
// of two curves to the effect's display buffer and the engine's view.
#pragma once

#include <cstdint>

class CFFTMBFX;

// One per display curve of the engine.
struct DisplayCounter {
  int32_t CounterUnit = 0;
  int32_t CounterAccumulated = 0;
  int32_t cleared = 0;  // cleared by ComputeDisplaySpectrum
  float CounterFactor = 0.0f;
};

// Counts a block once (1024 per block, *counted marks it) and answers 1
// when the display is due; once due, a block stays due through *due.
int32_t StepDisplayCounter(DisplayCounter* counter, int32_t* due, int32_t* counted, float ignored);
// `count` bins of a CCS spectrum into `out` as a Hann-smoothed magnitude
// curve; mode 1 applies the gain b + c * max(0, 1 - a / sqrt(levels[i])),
// mode 2 divides by a * divisors[i].
void ComputeDisplaySpectrum(int32_t count, const float* spectrum, const void* ignored, float* out,
                            DisplayCounter* counter, CFFTMBFX* engine, int32_t mode, const float* levels,
                            const float* divisors, float a, float b, float c);
// Copies count/2 values of curveB into display buffer 13 and of curveA into
// the engine's draw buffer and redraws the engine's spectrum view.
int32_t PublishSpectrumToView(int32_t count, const float* curveA, const float* curveB, const void* ignored,
                              CFFTMBFX* engine);
