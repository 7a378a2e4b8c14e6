// The colour mask of an object: three tables of 256 weights (red, green,
// blue; 255 the level belongs fully to the masked colours, 0 not at all)
// that limit the colour corrections to the masked colours. The object owns
// it in ple_EffectState; the project files keep it as the object chunk
// "ocmc" (project/load/ObjectChunks.cpp).
#pragma once

#include <cstdint>

#include "records/PlayListEntry.h"

constexpr int32_t kColorMaskSize = kObjectEffectStateSize;  // 768 bytes
constexpr int32_t kColorMaskRed = 0;
constexpr int32_t kColorMaskGreen = 256;
constexpr int32_t kColorMaskBlue = 512;

// Gives the object a new all-zero mask; a mask it had is not freed (callers
// ask only when there is none). On a failed allocation the object stays
// without a mask (null).
uint8_t* AllocObjectColorMask(PlayListEntry* object);
// Frees the object's mask, if any, and clears its pointer.
void FreeObjectColorMask(PlayListEntry* object);
// The object's mask, or null.
inline const uint8_t* GetObjectColorMask(const PlayListEntry* object) {
  return object ? object->ple_EffectState : nullptr;
}
