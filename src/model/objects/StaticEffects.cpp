#include "model/objects/StaticEffects.h"

#include "model/objects/RubberBands.h"
#include "records/PlayListEntry.h"

bool SFXIsActive(const PlayListEntry* object, int32_t id, int32_t) {
  return object && id >= 0 && id < kEffectSlotCount && object->ple_GraphicFlags3.Test(id);
}

void SFXSetActive(PlayListEntry* object, int32_t id) {
  if (object && id >= 0 && id < kEffectSlotCount) object->ple_GraphicFlags3.Set(id);
}

void SFXSetPassive(PlayListEntry* object, int32_t id) {
  if (object && id >= 0 && id < kEffectSlotCount) object->ple_GraphicFlags3.Clear(id);
}

bool SFXOrRFXIsActive(const PlayListEntry* object, int32_t id) {
  return SFXIsActive(object, id) || RFXIsActive(object, id);
}
