// The optimisation page's values: four manual rows (gamma, contrast,
// sharpness, saturation) shown as 0..100 with 50 neutral over the object's
// static video effects, the sharpness row driving sharpen above 50 and soften
// below, and the objects "Apply to all" reaches.
#pragma once

#include <cstdint>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

struct EasyFxOptimizeRow {
  unsigned checkBox, slider, edit;
  int32_t effect;
};
extern const EasyFxOptimizeRow kEasyFxOptimizeRows[4];

int GetEffectSliderValue(const PlayListEntry* object, int32_t effect);
// True when the object changed.
bool SetEffectSliderValue(PlayListEntry* object, int32_t effect, int value);
// The row's check box: on switches the effect on (the sharpness row soften
// or sharpen by the larger value), off switches it off. True when it changed.
bool ToggleEffectRow(PlayListEntry* object, int32_t effect);
bool IsEffectRowOn(const PlayListEntry* object, int32_t effect);

// The other video, picture and title objects "Apply to all" sets: the
// selected ones of the movie, or, when none is selected or only the members
// of one group, those of the edited object's track.
std::vector<PlayListEntry*> CollectApplyTargets(ProjektInfo* movie, PlayListEntry* edited, bool selectedOnly);
std::vector<PlayListEntry*> FindApplyTargets(ProjektInfo* movie, PlayListEntry* edited);
