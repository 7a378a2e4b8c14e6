/*
 * Fills a caller's buffer with one of five window shapes, computing each point in double precision
 * and storing it as float.
 */
#include "dsp/tempo/WindowFunctions.h"

#include <cmath>

namespace {
// Single-precision constants, so the windows match the frames they were tuned on.
constexpr double kTwoPi = 6.2831854820251465;
constexpr double kInvPi = 0.3183098861837697;
constexpr double kHamming0 = static_cast<double>(0.54f);
constexpr double kHamming1 = static_cast<double>(0.46f);
}  // namespace

void MakeWindowFunction(float* buffer, int32_t n, int32_t type, bool periodic) {
  if (!buffer || n <= 0 || type < 0 || type > WINDOW_BOHMAN) return;
  // A symmetric window of one point has a span of 0; the tapered shapes test for that and give 1.0
  // instead of dividing by zero.
  const double span = periodic ? n : n - 1;
  const float half = static_cast<float>(n) / 2.0f;
  const int32_t rise = static_cast<int32_t>(std::ceil(half));
  for (int32_t i = 0; i < n; ++i) {
    double value = 1.0;
    switch (type) {
      case WINDOW_RECTANGULAR:
        break;
      case WINDOW_TRIANGULAR:
        // Periodic with n = 4: span 4 and rise 2 give 0, 0.5, 1, 0.5. Symmetric with n = 5: span 4
        // and rise 3 give 0, 0.5, 1, 0.5, 0.
        value = span > 0 ? (i < rise ? 2.0 * i / span : 2.0 * (span - i) / span) : 1.0;
        break;
      case WINDOW_HANN:
        value = span > 0 ? (1.0 - std::cos(kTwoPi * i / span)) * 0.5 : 1.0;
        break;
      case WINDOW_HAMMING:
        value = span > 0 ? kHamming0 - kHamming1 * std::cos(kTwoPi * i / span) : 1.0;
        break;
      case WINDOW_BOHMAN: {
        if (span <= 0) break;
        const double x = i - static_cast<double>(half);
        value = (1.0 - 2.0 * std::fabs(x) / span) * std::cos(kTwoPi * x / span) +
                std::fabs(std::sin(kTwoPi * x / span)) * kInvPi;
        break;
      }
    }
    buffer[i] = static_cast<float>(value);
  }
}
