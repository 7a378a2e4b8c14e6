/*
 * Runs real transforms in place through the signal library and holds small numeric helpers. Each
 * transform checks its arguments before taking the lock, so a refused call never waits, and a
 * failure of the library is also answered with kFftRefused.
 */
#include "audiofx/kernels/FftAccess.h"

#include <cmath>

#include "outside/signal/Signal.h"

namespace {

// Made before any caller runs and kept for the life of the process.
const float kLog10Of2 = static_cast<float>(std::log10(2.0));

// A power of two has a single bit set, so n & (n - 1) is 0; 12 & 11 gives 8 and is refused.
bool SizeAccepted(int n) { return n >= kFftMinSize && n <= kFftMaxSize && (n & (n - 1)) == 0; }

}  // namespace

std::mutex& FftLock() {
  static std::mutex lock;
  return lock;
}

int16_t FftOrder(int n) {
  return static_cast<int16_t>(std::trunc(std::log10(static_cast<double>(n)) / kLog10Of2 + 0.5));
}

int RealFftForward(float* data, int n) {
  if (!data || !SizeAccepted(n)) return kFftRefused;
  const int order = FftOrder(n);
  std::lock_guard<std::mutex> guard(FftLock());
  return nspsRealFft(data, order, 1) == kSignalOk ? 0 : kFftRefused;
}

int RealFftForward(FftComplex* data, int n) { return RealFftForward(reinterpret_cast<float*>(data), n); }

int RealFftInverse(float* data, int n) {
  if (!data || !SizeAccepted(n)) return kFftRefused;
  const int order = FftOrder(n);
  std::lock_guard<std::mutex> guard(FftLock());
  return nspsCcsFft(data, order, 2) == kSignalOk ? 0 : kFftRefused;
}

int RealFftInverse(FftComplex* data, int n) { return RealFftInverse(reinterpret_cast<float*>(data), n); }

double SemitoneRatio(double semitones) {
  const double r = std::pow(std::pow(2.0, 1.0 / 12.0), semitones);
  // The exact octaves are answered apart because the rounded twelfth root need not give exactly 2
  // when raised to 12.
  if (semitones == 12.0) return 0.5;
  if (semitones == -12.0) return 2.0;
  return 1.0 / r;
}

float PeakAbsolute(const float* values, int count) {
  if (!values || count <= 0) return 0.0f;
  float peak = 0.0f;
  // fmax passes over a NaN value, so one does not spoil the peak.
  for (int i = 0; i < count; ++i) peak = std::fmax(peak, std::fabs(values[i]));
  return peak;
}
