// Three companions of the effect chain: the compound chain, which shows its
// owner one effect whose parts are its members (started and stopped as a
// whole, copied and searched member by member by type); the null effect,
// which passes the sound unchanged where an effect is expected but none is
// wanted (it may stand in for a class that is not built, keeping that class's
// type id); and the rebuilding of a chain from the old effect state records
// of older project files. Also the type-id rules of the spectral groups.
#pragma once

#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"

class CCompoundEffChain : public CAudioEffChain {
 public:
  CCompoundEffChain(int32_t typeId, uint16_t modeWord, uint32_t properties);
  // With flag 0x80 a found member is answered as the compound chain itself
  // (once: FindNextEff then answers null).
  CAudioEffect* FindFirstEff(int32_t filter, uint32_t flags) override;
  CAudioEffect* FindNextEff(int32_t filter, uint32_t flags) override;
  const char* GetEffectName() override { return "compound effect base class"; }
  int32_t GetTypeId() override { return m_typeId; }
  int32_t GetEffectKind() override { return 3; }
  int32_t GetObjectSize() override { return sizeof(CCompoundEffChain); }
  bool IsEffectOn(bool) override { return CAudioEffChain::IsEffectOn(true); }
  bool IsEffectBypassed(bool) override { return CAudioEffChain::IsEffectBypassed(true); }
  // Started and stopped as one effect: the members are not started.
  int32_t GlobalPlayStart(AudioPlayInfo* info) override { return CAudioEffect::GlobalPlayStart(info); }
  int32_t GlobalPlayStop() override { return CAudioEffect::GlobalPlayStop(); }
  int32_t LocalPlayStart(uint32_t flags) override { return CAudioEffect::LocalPlayStart(flags); }
  int32_t LocalPlayStop() override { return CAudioEffect::LocalPlayStop(); }
  int32_t GetEffectCategory() override { return EffectCategoryOfType(GetTypeId()); }
  // Member by member by type id: 0x2 every member, 0x1 only those the
  // source changed. Members are neither added nor removed. -3 for no source.
  int32_t CopyEffectSettings(CAudioEffect* source, uint32_t flags) override;
  int32_t RemoveEffectsNotInConfiguration(const int32_t*, int32_t) override { return 0; }
  int32_t RemoveUnusedEffects() override { return 0; }
};

// The null effect: switched off, asynchron and synchron, calculating nothing.
// Made for type 3, and in the place of a type whose class is not built (it
// then answers that type id, so that what holds it is stored as it was).
class CNULLEffect : public CAudioEffect {
 public:
  explicit CNULLEffect(int32_t typeId = 3) : CAudioEffect(AFX_MODE_OFF, 0x3) { SetTypeId(typeId); }
  int32_t GetObjectSize() override { return sizeof(CNULLEffect); }
};

// One effect of the old effect state form.
struct FxStateParameter {
  uint32_t idWord = 0;  // bit 0x10000000: the low 28 bits are the id; else the position is
  uint32_t value = 0;   // the fraction value / (2^32 - 1) of the range
};
struct FxStateEntry {
  int32_t index = 0;
  int32_t effectCode = 0;
  uint16_t modeWord = 0;
  std::vector<FxStateParameter> parameters;
};
struct FxState {
  std::vector<FxStateEntry> entries;
};

// The type id of an old effect code (0 for none).
int32_t TypeIdOfOldEffectCode(int32_t code);
// Empties the chain and fills it with one member per entry (a null effect
// where an entry gives none); 1.
int32_t FXSet(CAudioEffChain* chain, const FxState& state);
void FreeFxState(FxState* state);

bool IsDenoiserType(int32_t typeId);
bool IsDehisserType(int32_t typeId);
bool IsFftFilterType(int32_t typeId);
bool IsCompoundSpectralType(int32_t typeId);
bool IsSpectralPartType(int32_t typeId);
// The group's compound type id of a part, else 3.
int32_t CompoundTypeOf(int32_t partTypeId);
// The group's part type id of a compound, else 3.
int32_t DenoiserTypeOf(int32_t compoundTypeId);
int32_t DehisserTypeOf(int32_t compoundTypeId);
int32_t FftFilterTypeOf(int32_t compoundTypeId);
