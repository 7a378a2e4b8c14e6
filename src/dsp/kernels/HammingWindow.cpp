#include "dsp/kernels/HammingWindow.h"

#include <cmath>

void BuildHammingWindow(float* centre, int32_t n) {
  if (!centre) return;
  centre[0] = 1.0f;
  if (n <= 0) return;
  // The step is kept in single precision, as the frames were tuned with it.
  const long double pi = 4.0L * std::atan2(1.0L, 1.0L);
  const float step = static_cast<float>(pi / n);
  for (int32_t i = 1; i <= n; ++i) {
    const float w = static_cast<float>(0.54 + 0.46 * std::cos(static_cast<double>(i) * step));
    centre[-i] = w;
    centre[i] = w;
  }
}
