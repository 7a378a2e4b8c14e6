// Fade-in and fade-out of one grain before it is laid into the grain output,
// so overlapping grains join without clicks.
#pragma once

#include <cstdint>

enum GrainFadeShapeKind : int32_t {
  GRAIN_FADE_LINEAR = 0,
  GRAIN_FADE_RAISED_COSINE = 1,
  GRAIN_FADE_SHAPED = 2,
};

// The engine's fade shape and the bends of the shaped fade; the fade-out bend
// of one grain becomes the fade-in bend of the next.
struct GrainFadeShape {
  int32_t gfs_Shape = GRAIN_FADE_LINEAR;
  double gfs_FadeOutShape = 0.0;
  double gfs_FadeInShape = 0.0;
};

// 16-bit grain of `length` frames (two samples a frame, one when mono).
// Frame counts are floats as the grain modes compute them; the fades never
// reach past the grain.
void ApplyGrainFadesInt16(GrainFadeShape* engine, float length, int16_t* samples, float fadeIn, float fadeOut,
                          int32_t mono, int32_t trimStart, int32_t trimEnd);
// The float twin; `reset` clears the fade-out bend first.
void ApplyGrainFadesFloat(GrainFadeShape* engine, float length, float* samples, float fadeIn, float fadeOut,
                          int32_t mono, int32_t reset);
