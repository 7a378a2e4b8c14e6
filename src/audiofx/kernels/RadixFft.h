// The real FFT of the equaliser's response measurements: an in-place forward
// transform of n real samples into the spectrum layout of FftAccess.h (bin k
// as re at 2k, im at 2k + 1, for k = 0 .. n/2; an array of n + 2 floats).
// It runs on the signal library's transform, whose planner has its own lock,
// and takes no FftLock: a measurement never waits for the spectral engine.
#pragma once

// n a power of two from 2 to 2^19; anything else leaves the data as it is.
void RadixFourRealFft(float* data, int n);

// |X(k)| / n of the n samples for k = 0 .. n/2 into magnitudes (n/2 + 1
// values); the samples are left as they are.
void RadixMagnitudeSpectrum(const float* samples, int n, float* magnitudes);
