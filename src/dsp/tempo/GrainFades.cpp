/*
 * Scales the two ends of a grain in place, for 16-bit and float samples. Both entry points derive
 * from the grain length a and the fade-out length c the frame m where the fade-out begins, then
 * choose the curve by gfs_Shape. Where the two fades overlap, their gains multiply. The shaped
 * curve also changes the engine, as its bends pass from grain to grain, so grains must come in the
 * order they follow each other.
 */
#include "dsp/tempo/GrainFades.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPiFade = 6.283185307;

double Clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

// Frames [0, limit) of a grain of `length` frames: never past the grain.
int32_t FrameLimit(double limit, float length) {
  // Rounding up counts a frame that a fractional limit covers only in part: 100.2 in a longer
  // grain gives 101 frames.
  const double frames = std::min<double>(limit, length);
  return frames > 0 ? static_cast<int32_t>(std::ceil(frames)) : 0;
}

template <typename Sample>
void ScaleFrame(Sample* samples, int32_t frame, int32_t channels, double gain);

template <>
void ScaleFrame<int16_t>(int16_t* samples, int32_t frame, int32_t channels, double gain) {
  for (int32_t c = 0; c < channels; ++c) {
    int16_t& s = samples[frame * channels + c];
    s = static_cast<int16_t>(std::trunc(s * gain));
  }
}

template <>
void ScaleFrame<float>(float* samples, int32_t frame, int32_t channels, double gain) {
  for (int32_t c = 0; c < channels; ++c) samples[frame * channels + c] = static_cast<float>(samples[frame * channels + c] * gain);
}

// The raised-cosine and shaped fades, common to both sample types.
template <typename Sample>
void CurvedFades(GrainFadeShape* engine, float a, Sample* samples, float b, float c, int32_t channels, int32_t m,
                 int32_t fadeInExtra = 0) {
  const int32_t frames = FrameLimit(a, a);
  if (engine->gfs_Shape == GRAIN_FADE_RAISED_COSINE) {
    // The extra frame falls at t = b, just past the cosine's half turn, so its gain is still
    // almost 1: about 0.9999 for b = 100.
    const int32_t fadeInFrames = b > 0 ? std::min(FrameLimit(b, a) + fadeInExtra, frames) : 0;
    for (int32_t t = 0; t < fadeInFrames; ++t)
      ScaleFrame(samples, t, channels, (1.0 - std::cos(kTwoPiFade * t / (2.0 * b - 1.0))) * 0.5);
    if (c > 0)
      for (int32_t t = m; t < frames; ++t)
        ScaleFrame(samples, t, channels, (1.0 - std::cos(kTwoPiFade * (a - t) / (2.0 * c - 1.0))) * 0.5);
    return;
  }
  // A bend of 0 gives a straight line and 1 gives x * (2 - x), which is 0.75 halfway up. Whatever
  // the bend, the curve runs from 0 at x = 0 to 1 at x = 1.
  const double u = Clamp01(engine->gfs_FadeInShape);
  const int32_t fadeInFrames = std::min(b > 0 ? static_cast<int32_t>(b) : 0, frames);
  for (int32_t t = 0; t < fadeInFrames; ++t) {
    const double x = t / static_cast<double>(b);
    ScaleFrame(samples, t, channels, x * ((1.0 - x) * u + 1.0));
  }
  const double v = Clamp01(engine->gfs_FadeOutShape);
  // The fade-out bend has to be read into v before it is handed on and cleared. The handover comes
  // before the return below, so a grain without a fade-out still passes its bend on.
  engine->gfs_FadeInShape = engine->gfs_FadeOutShape;
  engine->gfs_FadeOutShape = 0.0;
  if (c <= 0) return;
  int32_t frame = m;
  for (int32_t i = static_cast<int32_t>(c); i >= 1 && frame < frames; --i, ++frame) {
    const double x = i / static_cast<double>(c);
    ScaleFrame(samples, frame, channels, x * ((1.0 - x) * v + 1.0));
  }
}

// A fade-out longer than the grain begins at its first frame: a = 100 and c = 300 give 0, not
// -200.
int32_t FadeOutStart(float a, float c) { return std::max(0, static_cast<int32_t>(a - c)); }

}  // namespace

void ApplyGrainFadesInt16(GrainFadeShape* engine, float a, int16_t* samples, float b, float c, int32_t mono,
                          int32_t /*trimStart*/, int32_t trimEnd) {
  if (!engine || !samples || !(a > 0)) return;
  if (trimEnd == 1) engine->gfs_FadeOutShape = 0.0;
  const int32_t m = FadeOutStart(a, c);
  const int32_t frames = FrameLimit(a, a);
  if (mono == 1) {
    if (b > 0) {
      // Mono grains fade linearly whatever the shape. Gains are fixed point with 65536 as full
      // level: b = 100 gives a step of 655, so the gain climbs from 0 to 64845 at frame 99.
      const int32_t step = static_cast<int32_t>(65536.0f / b);
      int32_t gain = 0;
      for (int32_t t = 0; t < FrameLimit(b, a); ++t, gain += step) samples[t] = static_cast<int16_t>((samples[t] * gain) >> 16);
    }
    if (a - m > 0) {
      const int32_t step = static_cast<int32_t>(65536.0f / (a - m));
      // The ramp starts one step below full level: over 100 frames it falls from 64881 to 36.
      int32_t gain = 65536 - step;
      for (int32_t t = m; t < frames; ++t, gain -= step) samples[t] = static_cast<int16_t>((samples[t] * gain) >> 16);
    }
    return;
  }
  switch (engine->gfs_Shape) {
    case GRAIN_FADE_LINEAR:
      if (b > 0)
        for (int32_t t = 0; t < FrameLimit(b, a); ++t) {
          // Working the gain out anew for each frame keeps rounding from adding up, as it does
          // with the running step of the mono path.
          const int32_t gain = static_cast<int32_t>(t * 65536.0 / b);
          for (int32_t ch = 0; ch < 2; ++ch) samples[2 * t + ch] = static_cast<int16_t>((samples[2 * t + ch] * gain) >> 16);
        }
      if (c > 0)
        for (int32_t t = m; t < frames; ++t) {
          const int32_t gain = static_cast<int32_t>((a - t) * 65536.0 / c);
          for (int32_t ch = 0; ch < 2; ++ch) samples[2 * t + ch] = static_cast<int16_t>((samples[2 * t + ch] * gain) >> 16);
        }
      break;
    case GRAIN_FADE_RAISED_COSINE:
    case GRAIN_FADE_SHAPED:
      CurvedFades(engine, a, samples, b, c, 2, m);
      break;
    default:
      break;
  }
}

void ApplyGrainFadesFloat(GrainFadeShape* engine, float a, float* samples, float b, float c, int32_t mono,
                          int32_t reset) {
  if (!engine || !samples || !(a > 0)) return;
  // Clearing the bend first makes a shaped fade-out straight and hands 0 to the next grain's
  // fade-in.
  if (reset) engine->gfs_FadeOutShape = 0.0;
  const int32_t channels = mono ? 1 : 2;
  const int32_t m = FadeOutStart(a, c);
  const int32_t frames = FrameLimit(a, a);
  switch (engine->gfs_Shape) {
    case GRAIN_FADE_LINEAR:
      if (b > 0)
        for (int32_t k = 0; k < FrameLimit(b, a); ++k) ScaleFrame(samples, k, channels, k / static_cast<double>(b));
      if (c > 0)
        for (int32_t k = m; k < frames; ++k) ScaleFrame(samples, k, channels, (a - k) / static_cast<double>(c));
      break;
    case GRAIN_FADE_RAISED_COSINE:
      // Mono grains fade in over one more sample.
      CurvedFades(engine, a, samples, b, c, channels, m, mono ? 1 : 0);
      break;
    case GRAIN_FADE_SHAPED:
      CurvedFades(engine, a, samples, b, c, channels, m);
      break;
    default:
      break;
  }
}
