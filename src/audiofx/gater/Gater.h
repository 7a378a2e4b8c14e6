// The gater: a rhythmic process over a sound object's range. The range is cut
// into 16, 32, 64 or 128 equal steps; output step i plays pattern entry
// p = i mod 16 with the audio of source step order[p] + 16 * (i / 16), shaped
// by the entry's level (volume mode, with short fades where the source is not
// continuous) or filtered by a resonator at the entry's centre frequency
// (filter mode). The settings live for the program's run.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

struct GaterSettings {
  int16_t volumeMode = 0;
  int16_t filterMode = 0;
  int16_t stepCount = 16;
  int16_t faders[16] = {};      // 0..200
  int32_t order[16] = {};       // 0..15
  int16_t levels[16] = {};      // percent
  int16_t frequencies[16] = {};  // Hz
  int16_t bandwidths[16] = {};   // Hz
  double stepLength = 0;        // frames of one channel
  int32_t stepStart[128] = {};
  int32_t stepEnd[128] = {};
};

GaterSettings& GetGaterSettings();
// Volume mode, 16 steps, every fader and level 100, order i for entry i.
void ResetGaterSettings(GaterSettings* settings);
void SetGaterMode(GaterSettings* settings, bool filter);
// Stores the fader value and recomputes that entry's level (volume mode) or
// its frequency 10^(v / 110 + 2.6), bandwidth and level 10 * floor(log10 F).
void SetGaterFader(GaterSettings* settings, int32_t index, int32_t value);
// The step table of `frames` frames from `start`: step i from
// start + round(i * L) to start + round((i + 1) * L) - 1.
void BuildGaterSteps(GaterSettings* settings, int32_t start, int32_t frames);
// The source step of output step i, and whether it continues its neighbours.
int32_t GaterSourceStep(const GaterSettings& settings, int32_t step);
bool GaterJoinedToPrevious(const GaterSettings& settings, int32_t step);
bool GaterJoinedToNext(const GaterSettings& settings, int32_t step);

// The frames [start, start + frames) of one channel of a 16-bit track, gated.
bool GateTrack16(const GaterSettings& settings, SampleInfo* track, int64_t start, int64_t frames, int32_t sampleRate,
                 int32_t channel);
// The gater over the object's range of the processed copy.
bool ApplyGaterToProjekt(ProjektInfo* result, PlayListEntry* source);
