// The pitch of a tone in rendered samples: the strongest frequency of a
// band, read with a Hann-windowed DFT scan.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace tonepeak {

inline double Power(const std::vector<float>& x, size_t from, size_t n, double hz, double rate) {
  double re = 0, im = 0;
  for (size_t i = 0; i < n; ++i) {
    const double w = (0.5 - 0.5 * std::cos(2 * M_PI * i / n)) * x[from + i];
    re += w * std::cos(2 * M_PI * hz * i / rate);
    im += w * std::sin(2 * M_PI * hz * i / rate);
  }
  return re * re + im * im;
}

// The strongest frequency of [low, high]: a 1 Hz scan, then 0.02 Hz around its best.
inline double PeakHz(const std::vector<float>& x, size_t from, size_t n, double low, double high,
                     double rate = 44100.0) {
  double best = -1, bestHz = low;
  for (double hz = low; hz <= high; hz += 1.0)
    if (const double p = Power(x, from, n, hz, rate); p > best) best = p, bestHz = hz;
  const double centre = bestHz;
  for (double hz = centre - 1.0; hz <= centre + 1.0; hz += 0.02)
    if (const double p = Power(x, from, n, hz, rate); p > best) best = p, bestHz = hz;
  return bestHz;
}

inline double Cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

}  // namespace tonepeak
