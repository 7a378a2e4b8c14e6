/*
 * Measures magnitude spectra with an in-place real transform, working on a padded copy so that the
 * caller's samples survive.
 */
#include "audiofx/kernels/RadixFft.h"

#include <cmath>
#include <vector>

#include "outside/signal/Signal.h"

void RadixFourRealFft(float* data, int n) {
  if (!data || n < 2 || n > (1 << 19) || (n & (n - 1)) != 0) return;
  int order = 1;
  // Counts the doublings up to n: 8 gives order 3.
  for (int size = 2; size < n; size *= 2) ++order;
  nspsRealFft(data, order, 1);
  // The library leaves the imaginary parts of the two real bins as they come.
  data[1] = 0.0f;
  // This is the last of the n + 2 floats, so a buffer of only n would be overrun.
  data[n + 1] = 0.0f;
}

void RadixMagnitudeSpectrum(const float* samples, int n, float* magnitudes) {
  if (!samples || !magnitudes || n < 2) return;
  std::vector<float> spectrum(samples, samples + n);
  spectrum.resize(static_cast<size_t>(n) + 2, 0.0f);
  RadixFourRealFft(spectrum.data(), n);
  for (int k = 0; k <= n / 2; ++k)
    magnitudes[k] = static_cast<float>(std::hypot(spectrum[2 * k], spectrum[2 * k + 1]) / n);
}
