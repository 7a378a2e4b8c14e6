// Which sample of an object's source belongs to a movie position: the
// object's start, reverse play, stroboscope and speed effects, time
// stretching, looping and the last frame of a video source. Runs for every
// object of every rendered frame: it allocates nothing.
#pragma once

#include <cstdint>

struct PlayListEntry;

// Flag of CalcLocalPosition: apply the loop and limit by the loop end.
constexpr uint32_t LOCALPOS_LOOP = 0x1;
// Static effect ids that move the local position.
constexpr int32_t FX_STROP_FOUR = 52;
constexpr int32_t FX_STROP_TWO = 53;
constexpr int32_t FX_STROP_ONE = 54;
constexpr int32_t FX_STROP_HALF = 55;
constexpr int32_t FX_SPEED_HALF = 56;
constexpr int32_t FX_SPEED_DOUBLE = 57;

int32_t CalcLocalPosition(PlayListEntry* object, int32_t position, uint32_t flags);
void DoEffectsForCalcLocalPosition(PlayListEntry* object, int32_t* position);
void DoLoopingForCalcLocalPosition(PlayListEntry* object, int32_t* position, uint32_t flags);
