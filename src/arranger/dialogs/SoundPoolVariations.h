// Sound pool variations of objects: the selected sound pool objects of a
// movie swap their source to another numbered variation of the same style,
// instrument and set (a fixed one, or the next or previous one in a cycle);
// the object keeps its place, length and effects.
#pragma once

#include <cstdint>
#include <string>

#include "core/system/ServiceSlot.h"

struct PlayListEntry;
struct ProjektInfo;

// What the sound pool catalogue answers about its files; the media explorer
// lends it. Without it no object has variations.
struct SoundPoolVariantServices {
  // The style, instrument, set and variation number of a catalogue file.
  bool (*locate)(const char* path, int32_t* style, int32_t* instrument, int32_t* set, int32_t* variant) = nullptr;
  int32_t (*variantCount)(int32_t style, int32_t instrument, int32_t set) = nullptr;
  std::string (*variantFileName)(int32_t style, int32_t instrument, int32_t set, int32_t variant) = nullptr;
};
ServiceSlot<SoundPoolVariantServices>& SoundPoolVariantServiceSlot();
SoundPoolVariantServices SetSoundPoolVariantServices(const SoundPoolVariantServices& catalogue);

// The object's variation (>= 0) and the number of variations of its set; a
// negative answer when the file is no sound pool file.
int32_t GetObjectVariant(PlayListEntry* object, int32_t* count);

int32_t SwitchSelectedObjectsVariant(ProjektInfo* projekt, int32_t variant);
// Steps the current object's variation (wrapping) and gives it to the selection.
int32_t StepSelectedObjectsVariant(ProjektInfo* projekt, int32_t step);
bool CanStepObjectVariant(ProjektInfo* projekt);
// 1 when the source was replaced.
int32_t SwitchObjectVariant(PlayListEntry* object, ProjektInfo* projekt, int32_t variant);
bool ReplaceObjectSource(PlayListEntry* object, const char* path, ProjektInfo* projekt, bool adapt, bool redraw);
ProjektInfo* LoadVariantFile(const char* path, ProjektInfo* projekt);
// The source object's effects into the target: the static video effects with
// their values and the merged video flag words (video, picture and title
// sources), or a copy of the audio effect chain (sounds); then its envelopes.
// 0 when a copy failed.
int32_t CopyObjectEffects(PlayListEntry* target, PlayListEntry* source);
// Whether the object follows the movie's tempo: the program does not ignore
// tempo, both tempos lie in 2..480 BPM and differ.
bool NeedsTempoAdaption(ProjektInfo* projekt, PlayListEntry* object);
