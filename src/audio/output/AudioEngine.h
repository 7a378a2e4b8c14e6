// The program-wide values of the audio engine: the sample format of its
// buses, the clip counters that the mixing stages count into, the playback
// rate, and the random source of the dither, which tests seed so that a
// dithered conversion is exact.
#pragma once

#include <cstdint>

// Sample format of the mix buses: 16-bit integer or 32-bit float stereo.
constexpr int32_t AUDIO_FORMAT_INT16 = 1;
constexpr int32_t AUDIO_FORMAT_FLOAT = 2;
extern int32_t AudioEngineFormat;  // AUDIO_FORMAT_FLOAT from start-up

// Bytes of one interleaved stereo frame in the engine format.
inline int32_t EngineFrameBytes() { return AudioEngineFormat == AUDIO_FORMAT_INT16 ? 4 : 8; }

// Samples clipped by the 16-bit stages: per channel, and the general counter
// of the strips and bus adds. Only the rendering thread writes them; they
// feed the clip marks of the meters.
extern int32_t ClipCountLeft;
extern int32_t ClipCountRight;
extern int32_t ClipCount;

// 1.0 plays forward at normal speed; below 0 backward; 0 measures peaks
// without queuing them.
extern double PlaybackRate;

// The program-wide audio option word. Bits read here: inputs are followed
// while playing (each block advances the input rings of record-armed
// tracks), and a recording loaded into the movie is imported with its tempo.
extern uint32_t AudioOptionFlags;
constexpr uint32_t AUDIO_OPTION_FOLLOW_INPUTS = 0x8;
constexpr uint32_t AUDIO_OPTION_IMPORT_WITH_TEMPO = 0x10000000;

// How long an object whose effect chain still sounds after its end keeps
// being rendered.
constexpr int32_t EffectTailSamples = 220500;

// The dither's random numbers, 0..32767, one stream per thread. Seeding makes
// the dither of the following conversions on this thread repeatable.
void SeedAudioDither(uint32_t seed);
int32_t AudioDitherRandom();
