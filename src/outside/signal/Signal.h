// The signal library: real FFTs in the CCS layout and a vector square root.
//
// An n-point spectrum (n = 2^order) holds n/2 + 1 complex values as
// interleaved (re, im) pairs from DC to Nyquist, n + 2 floats; the imaginary
// parts of DC and Nyquist are 0. The forward transform is unscaled, the
// inverse scales by 1/n. Orders outside 1..19 are refused.
#pragma once

// Result codes: 0 done, negative refused.
constexpr int kSignalOk = 0;
constexpr int kSignalBadOrder = -1;
constexpr int kSignalBadFlag = -2;
constexpr int kSignalNullPointer = -3;

constexpr int kSignalMaxOrder = 19;

// Forward real FFT of 2^order samples in place (flag 1).
int nspsRealFft(float* samples, int order, int flag);
// Inverse FFT of a CCS spectrum in place, scaled by 1/2^order (flag 2).
int nspsCcsFft(float* samples, int order, int flag);
// Square root of every element in place.
void nspsbSqrt1(float* vector, int length);
