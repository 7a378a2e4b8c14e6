// Static (not key-framed) effects of an object: one switch per effect id in
// the object's static effect set, the value in ple_EffectValues.
#pragma once

#include <cstdint>

struct PlayListEntry;

bool SFXIsActive(const PlayListEntry* object, int32_t id, int32_t unused = 0);
void SFXSetActive(PlayListEntry* object, int32_t id);
void SFXSetPassive(PlayListEntry* object, int32_t id);
// On as a static value or as a rubber band.
bool SFXOrRFXIsActive(const PlayListEntry* object, int32_t id);
