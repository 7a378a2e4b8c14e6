// Which sample of an object's source belongs to a movie position: the
// object's start, reverse play, stroboscope and speed effects, time
// stretching, looping and the last frame of a video source. Runs for every
// object of every rendered frame: it allocates nothing.
#pragma once

#include <cstdint>

#include "model/objects/EffectTable.h"  // the ids that move the local position

struct PlayListEntry;

// Flag of CalcLocalPosition: apply the loop and limit by the loop end.
constexpr uint32_t LOCALPOS_LOOP = 0x1;

int32_t CalcLocalPosition(PlayListEntry* object, int32_t position, uint32_t flags);
void DoEffectsForCalcLocalPosition(PlayListEntry* object, int32_t* position);
void DoLoopingForCalcLocalPosition(PlayListEntry* object, int32_t* position, uint32_t flags);
