#include "audio/output/AudioEngine.h"

int32_t AudioEngineFormat = AUDIO_FORMAT_FLOAT;
int32_t ClipCountLeft = 0;
int32_t ClipCountRight = 0;
int32_t ClipCount = 0;
double PlaybackRate = 1.0;
uint32_t AudioOptionFlags = 0;

namespace {
thread_local uint32_t ditherState = 1;
}

void SeedAudioDither(uint32_t seed) { ditherState = seed; }

int32_t AudioDitherRandom() {
  // A linear congruential step; the upper bits carry the period.
  ditherState = ditherState * 214013u + 2531011u;
  return static_cast<int32_t>((ditherState >> 16) & 0x7FFF);
}
