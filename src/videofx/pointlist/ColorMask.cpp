/*
 * Allocates and frees the 768-byte weight block an object carries; both functions pass the same
 * size and memory type, and freeing clears the pointer, so a second free does nothing.
 */
#include "videofx/pointlist/ColorMask.h"

#include <cstring>

#include "core/memory/TypedMemory.h"

uint8_t* AllocObjectColorMask(PlayListEntry* object) {
  if (!object) return nullptr;
  auto* mask = static_cast<uint8_t*>(AllocTypedMemory(kColorMaskSize, MEMTYPE_EFFECT_STATE));
  if (!mask) return nullptr;  // the object stays as it was
  std::memset(mask, 0, kColorMaskSize);
  object->ple_EffectState = mask;
  return mask;
}

void FreeObjectColorMask(PlayListEntry* object) {
  if (!object || !object->ple_EffectState) return;
  FreeTypedMemory(object->ple_EffectState, kColorMaskSize, MEMTYPE_EFFECT_STATE);
  object->ple_EffectState = nullptr;
}
