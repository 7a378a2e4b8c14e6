// The gater: a rhythmic process over a sound object's range. The range is cut
// into 16, 32, 64 or 128 equal steps; output step i plays pattern entry
// p = i mod 16 with the audio of source step order[p] + 16 * (i / 16), shaped
// by the entry's level (volume mode, with short fades where the source is not
// continuous) or filtered by a resonator at the entry's centre frequency
// (filter mode). The settings live for the program's run.
#pragma once

#include <cstdint>
#include <mutex>

#include "audiofx/proc/OfflineAudio.h"

class CGATER;
struct PlayListEntry;
struct PlayUnit;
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
  int32_t previewPosition = 0;     // frames
  int32_t previewBlockLength = 0;  // frames
  double stepLength = 0;        // frames of one channel
  int32_t currentPattern = 0;
  int32_t currentStep = 0;
  int32_t remainder = 0;
  int32_t stepStart[128] = {};
  int32_t stepEnd[128] = {};
  CGATER* dialog = nullptr;  // the open gater dialog
};

GaterSettings& GetGaterSettings();
// The dialog changes the settings on the UI thread while the preview reads
// them on the playback thread: both hold this lock.
std::mutex& GaterLock();
// The colour (0x00BBGGRR) of an order value 0..15.
uint32_t GaterPatternColour(int32_t order);
// The step whose range holds the position: sets the current step and the
// pattern index; -1 (nothing changed) when none does.
int32_t FindGaterStep(GaterSettings* settings, int32_t position);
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
// The frames [start, start + frames) of an 8-bit track, gated in place
// without reordering: each of the steps takes its entry's level, moving to
// the next entry's over its last 20 frames (volume mode), or is filtered by
// the resonator of its entry with the level as gain (filter mode), both
// channels of a stereo track with their own resonator states.
bool GateTrack8(const GaterSettings& settings, SampleInfo* track, int64_t start, int64_t frames, int32_t sampleRate);
// The gater over the object's range of the processed copy.
bool ApplyGaterToProjekt(ProjektInfo* result, PlayListEntry* source);

// The real-time preview: the media played from the object's start through
// the pattern, one block at a time on the playback thread.
struct GaterPreview {
  ProjektInfo* movie = nullptr;  // its mix's level shift applies
  ProjektInfo* media = nullptr;
  int64_t rangeStart = 0;  // frames
  int64_t rangeEnd = 0;    // frames, exclusive
  int64_t position = 0;    // the next frame played
  int32_t channels = 1;
  int32_t sampleRate = 44100;
  int32_t step = -1;       // the step whose resonators are set
  ResonatorState resonator;  // a history a channel
};
// The preview of the open dialog (media null: none). Under GaterLock.
GaterPreview& GetGaterPreview();
// Fills `frames` interleaved frames of the preview from its position through
// the pattern, divides them by 2^levelShift and advances the position.
// Positions past the range end give silence. The frames written with sound.
int32_t GateBlock16(GaterSettings* settings, GaterPreview* preview, int16_t* block, int32_t frames,
                    int32_t levelShift);
// The feeder of play mode 13: the unit's next buffer from the preview; at
// the range end playback is told to stop. False without a preview.
bool GaterPreviewBlock(PlayUnit* unit);
