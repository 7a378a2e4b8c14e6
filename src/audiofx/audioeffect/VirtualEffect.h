// A front end that shows the user an effect of its own (type id, name,
// parameters) but has no calculation: its processing belongs to the compound
// effect it is a part of. Made by the factory only when virtual effects are
// asked for.
#pragma once

#include "audiofx/audioeffect/AudioEffect.h"

class CVirtualAudioEffect : public CAudioEffect {
 public:
  explicit CVirtualAudioEffect(int32_t typeId) : CAudioEffect(0, 0) { SetTypeId(typeId); }
  int32_t GetEffectKind() override { return 1; }
  int32_t GetObjectSize() override { return sizeof(CVirtualAudioEffect); }
};
