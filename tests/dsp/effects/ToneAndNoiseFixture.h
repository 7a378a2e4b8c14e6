// The tone-plus-noise fixture of the denoiser tests: a 1 kHz tone at
// -12 dBFS with white noise at -40 dBFS after a noise-only lead-in, and the
// noise level outside the tone over one second.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace dsptest {

inline std::vector<int16_t> ToneAndNoise(int32_t rate, int32_t seconds, int32_t leadIn) {
  std::mt19937 random(2027);
  std::normal_distribution<double> noise(0.0, std::pow(10.0, -40.0 / 20.0));
  const double tone = std::pow(10.0, -12.0 / 20.0);
  std::vector<int16_t> out;
  for (int32_t i = 0; i < seconds * rate; ++i) {
    double v = noise(random);
    if (i >= leadIn) v += tone * std::sin(2.0 * M_PI * 1000.0 * i / rate);
    out.push_back(static_cast<int16_t>(std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0)));
  }
  return out;
}

// dBFS RMS of what is not the 1 kHz tone, over one second from `from`.
inline double NoiseDbOutsideTone(const std::vector<double>& x, size_t from, int32_t rate) {
  std::complex<double> tone = 0.0;
  double total = 0.0;
  for (int32_t i = 0; i < rate; ++i) {
    const double v = x[from + static_cast<size_t>(i)];
    tone += v * std::polar(1.0, -2.0 * M_PI * 1000.0 * i / rate);
    total += v * v;
  }
  const double amplitude = 2.0 * std::abs(tone) / rate;
  return 10.0 * std::log10(std::max(total - amplitude * amplitude / 2.0 * rate, 1e-30) / rate);
}

}  // namespace dsptest
