// Array kernels that shape per-bin curves of the spectral engine: block-mean
// smoothers that draw straight lines between block means, a smoother over
// time with separate rise and fall, a cleaner for isolated one- and two-bin
// gain openings (the musical noise of spectral subtraction) and a mask that
// protects the harmonics of strong peaks. They keep no state of their own.
#pragma once

// A gain at or below this is closed; closing writes it.
constexpr float kGainClosed = 0.00001f;
// A gain above this is open.
constexpr float kGainOpen = 0.00002f;

// Closes isolated openings of `gains` tested on `reference` (a copy of the
// gains) over bins 2*(n/128) .. n/2 - 3; `levels` are linear magnitudes and
// offsetDb shifts the 85/90 dB limits (-1000 keeps every opening).
void RemoveGainIslands(const float* reference, float* gains, const float* levels, int n, int offsetDb);
// Block means over bins 0..n/2 drawn as lines between block centres; src and
// dst may be the same array.
void SmoothCurveBlocks(const float* src, float* dst, int n, int b);
void SmoothCurveOverlappingBlocks(const float* src, float* dst, int n, int b);
// Blocks that grow by 1.09 each; dst must hold n floats.
void SmoothCurveGrowingBlocks(const float* src, float* dst, int n, int w0);
// For i < count/2: rise/102 or fall/100 of the state, the rest the input.
void SmoothCurveOverTime(const float* input, float* output, float* state, int count, float fall, float rise);
// Raises `mask` around the peaks of the power spectrum S above *threshold
// and their 2nd to 7th harmonics; mask holds at least min(b, ...) + 1 floats.
void BuildHarmonicMask(const float* S, int n, float* mask, int b, const float* threshold, int sampleRate);
