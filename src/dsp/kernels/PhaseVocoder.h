// Two further services of the time stretch: where a cut at a beat marker
// should really go, and one frame of the spectral (phase-vocoder) mode.
#pragma once

#include <cstdint>

// Windows of the cut analysis: 100 stereo frames (200 samples) each, ten
// before the cut and ten after it.
constexpr int32_t kCutWindowFrames = 100;
constexpr int32_t kCutWindows = 10;

// Looks at the frames around a cut. `samples` is interleaved stereo float (16-
// bit scale) starting firstFrames (the caller passes 1000) before the cut; the
// part after the cut is secondEnd - secondStart frames from frame firstFrames.
// *backoff: frames by which the cut should move back to reach a quiet window,
// a change of the zero-crossing rate or a drop in level (negative: forward);
// *onset: frames from the cut to the first attack. Both are always written;
// skip non-zero leaves them 0. Each part is read up to ten windows.
void AnalyzeCutSurroundings(const float* samples, int32_t firstFrames, int32_t secondStart, int32_t secondEnd,
                            int32_t skip, int32_t* backoff, int32_t* onset);

// d - period when d > wrapLimit, then + period when below -wrapLimit (once
// each): the engine passes 3.14159 and 6.28318.
float WrapPhaseDifference(float d, float wrapLimit, float period);

// One phase-vocoder frame. `frame` holds n time samples (n + 2 floats); `out`
// (outN + 2 floats, may be `frame`) receives the frame resynthesised by an
// inverse transform of the analysis size n. Per bin k <= lastBin the magnitude and the wrapped
// phase difference against lastPhase[k] (times analysisScale) are taken; a bin
// of zero magnitude keeps its lastPhase and adds nothing. Per bin k <=
// outLastBin the difference accumulates into phaseSum[k] and the bin is
// rebuilt at phase phaseSum[k] * synthesisScale. The gain applies when
// gainSwitch is not exactly 1. The phase difference is not corrected for a
// bin's expected advance: the caller's two scales set how phases evolve.
// The caller keeps lastPhase (lastBin + 1 floats) and phaseSum (outLastBin + 1)
// from frame to frame, both 0 at the start of a stream.
void PhaseVocoderFrame(float* frame, float* out, int32_t n, int32_t lastBin, int32_t outN, int32_t outLastBin,
                       float* phaseSum, float* lastPhase, float analysisScale, float synthesisScale, float gain,
                       float gainSwitch, float wrapLimit, float period);
