// The program's one way into the signal library's real FFTs, serialised by
// one process-wide lock, and the small numeric conversions of the audio code.
//
// A spectrum is the CCS layout of outside/signal/Signal.h: an n-point
// transform needs a buffer of n + 2 floats. The forward transform is
// unscaled, the inverse includes 1/n, so an inverse after a forward gives
// back the input samples.
#pragma once

#include <cstdint>
#include <mutex>

#include "model/services/ProjektSizeTempo.h"  // RoundDoubleToLong

// One interleaved complex value of a spectrum buffer.
struct FftComplex {
  float re;
  float im;
};

// The lock every transform call runs under; held for one call only.
std::mutex& FftLock();

// Sizes the transforms take: powers of two from 2 to 2^19.
constexpr int kFftMinSize = 2;
constexpr int kFftMaxSize = 1 << 19;

// Result of the transforms: 0 done, kFftRefused for a size that is not a
// power of two within kFftMinSize..kFftMaxSize or a null buffer (the buffer
// is left untouched).
constexpr int kFftRefused = -1;

// log2(n) as the transforms compute it: truncate(log10(n) / log10(2) + 0.5)
// with log10(2) in single precision.
int16_t FftOrder(int n);

// Forward FFT of n real samples in place; afterwards data holds the spectrum.
int RealFftForward(float* data, int n);
int RealFftForward(FftComplex* data, int n);
// Inverse FFT of an n-point spectrum in place; afterwards data[0..n-1] holds
// the samples.
int RealFftInverse(float* data, int n);
int RealFftInverse(FftComplex* data, int n);

// The factor by which a rate or period is multiplied to transpose by
// `semitones`: 2^(-semitones/12); exactly 0.5 at 12 and 2.0 at -12.
double SemitoneRatio(double semitones);

// The largest |values[i]| for i < count; 0 for count <= 0.
float PeakAbsolute(const float* values, int count);
