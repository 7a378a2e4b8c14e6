/*
 * Holds the compound chain's member-wise search and copy, the rebuilding of a chain from old state
 * records, and the arithmetic on the spectral type ids. FXSet turns each old effect code into a
 * type id, has the factory make the effect, scales the stored fractions to that effect's ranges
 * and adds the result to the chain under the chain's list lock. Types must therefore be registered
 * with the factory before FXSet runs.
 */
#include "audiofx/audioeffect/CompoundChain.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/effects/EchoDelay.h"
#include "core/log/Logger.h"
#include "model/services/ProjektSizeTempo.h"

CCompoundEffChain::CCompoundEffChain(int32_t typeId, uint16_t modeWord, uint32_t properties)
    : CAudioEffChain(modeWord, properties) {
  SetTypeId(typeId);
}

CAudioEffect* CCompoundEffChain::FindFirstEff(int32_t filter, uint32_t flags) {
  // The base search never sees bit 0x80. That bit only decides whether a hit is answered as the
  // member or as this chain.
  CAudioEffect* found = CAudioEffChain::FindFirstEff(filter, flags & ~0x80u);
  return found && (flags & 0x80) ? this : found;
}

CAudioEffect* CCompoundEffChain::FindNextEff(int32_t filter, uint32_t flags) {
  if (flags & 0x80) return nullptr;
  return CAudioEffChain::FindNextEff(filter, flags);
}

// The members are held by references for the whole copy and given back at the end, so each one
// stays alive while it is worked on. Members without a counterpart in the source are left as they
// are, and the answer is 0 even if none matched.
int32_t CCompoundEffChain::CopyEffectSettings(CAudioEffect* source, uint32_t flags) {
  if (!source) return kAfxInvalidArgument;
  if (source == this) return 0;
  // With both bits set, "every member" wins; bit 0x1 is dropped so that the nested calls get one
  // clear order too.
  if ((flags & 0x3) == 0x3) flags &= ~0x1u;
  const std::vector<CAudioEffect*> members = TakeMemberReferences();
  source->LockEffectList();
  for (CAudioEffect* m : members) {
    CAudioEffect* p = source->FindFirstEff(m->GetTypeId(), 0x48);
    if (!p || p == source) continue;
    if ((flags & 0x2) || ((flags & 0x1) && p->TestAndClearChanged(false, true))) m->CopyEffectSettings(p, flags);
  }
  source->UnlockEffectList();
  for (CAudioEffect* m : members) m->CloseEffect();
  return 0;
}

// The spans cover codes 1 to 83 without a gap, and the offset within a span is kept. Code 18 lies
// in {16, 32, 39} and gives 39 + 2 = 41, the echo type FXSet treats specially.
int32_t TypeIdOfOldEffectCode(int32_t code) {
  struct Span {
    int32_t first, last, type;
  };
  static constexpr Span kSpans[] = {
      {1, 2, 1},    {3, 3, 169},   {4, 4, 10},    {5, 15, 20},   {16, 32, 39},   {33, 41, 59},
      {42, 58, 79}, {59, 59, 99},  {60, 60, 101}, {61, 68, 120}, {69, 69, 139}, {70, 71, 190},
      {72, 79, 140}, {80, 80, 169}, {81, 82, 171}, {83, 83, 192},
  };
  for (const Span& s : kSpans) {
    if (code >= s.first && code <= s.last) return s.first == 1 ? code : s.type + (code - s.first);
  }
  return 0;
}

int32_t FXSet(CAudioEffChain* chain, const FxState& state) {
  if (!chain) return 1;
  chain->LockEffectList();
  chain->RemoveAllEffects();
  const int32_t count = static_cast<int32_t>(state.entries.size());
  std::vector<CAudioEffect*> places(static_cast<size_t>(count), nullptr);
  for (int32_t j = 0; j < count; ++j) {
    const FxStateEntry& entry = state.entries[static_cast<size_t>(j)];
    CAudioEffect* effect = nullptr;
    if (entry.index >= 0 && entry.index < count) {
      effect = CreateAudioEffect(TypeIdOfOldEffectCode(entry.effectCode), nullptr, 0);
    }
    if (!effect) {
      TraceLog("error in FXSet\n");
    } else {
      // With the id bit set, 0x10000003 names parameter 3 wherever it is stored. Without it the
      // word is ignored and the record's position is the id.
      auto idOf = [&entry](size_t k) {
        const FxStateParameter& p = entry.parameters[k];
        return (p.idWord & 0x10000000u) ? static_cast<int32_t>(p.idWord & 0x0FFFFFFFu) : static_cast<int32_t>(k);
      };
      // Value 0 gives the minimum and 4294967295 the maximum; 2147483648 in a range of -20 to 20
      // lands almost exactly on 0.
      auto valueOf = [&entry](size_t k, float minimum, float maximum) {
        const double fraction = entry.parameters[k].value / 4294967295.0;
        return minimum + fraction * (maximum - minimum);
      };
      // An echo takes its echo mode (parameter 3) first: the ranges of its
      // other values follow it.
      if (effect->GetTypeId() == 41) {
        for (size_t k = 0; k < entry.parameters.size(); ++k) {
          float minimum = 0, maximum = 0;
          if (idOf(k) != 3 || !effect->GetParameterRangeById(3, &minimum, &maximum, nullptr)) continue;
          const int32_t mode = RoundDoubleToLong(valueOf(k, minimum, maximum), 0.5);
          if (mode >= 0 && mode <= 10) SetEchoRangeSetIfEcho(effect, mode);
          break;
        }
      }
      effect->SetModeFlags(entry.modeWord, true);
      for (size_t k = 0; k < entry.parameters.size(); ++k) {
        const int32_t id = idOf(k);
        float minimum = 0, maximum = 0;
        // Ids the effect has no range for are passed over, and the remaining parameters are still
        // set.
        if (!effect->GetParameterRangeById(id, &minimum, &maximum, nullptr)) continue;
        effect->SetParameterValueById(id, static_cast<float>(valueOf(k, minimum, maximum)), true, false);
      }
    }
    if (places[static_cast<size_t>(j)]) places[static_cast<size_t>(j)]->CloseEffect();
    places[static_cast<size_t>(j)] = effect;
  }
  for (CAudioEffect*& effect : places) {
    // The null effect holds the place of an entry that could not be made, so the members after it
    // keep their positions.
    if (!effect) effect = new CNULLEffect;
    // A refused effect has no owner, so its only reference is closed here.
    if (chain->AddEffect(effect) < 0) effect->CloseEffect();
  }
  chain->UnlockEffectList();
  return 1;
}

void FreeFxState(FxState* state) {
  if (state) state->entries.clear();
}

namespace {

constexpr int32_t kGroups[3] = {200, 350, 360};

// Answers the first id of the group: 352 lies in 350 to 353 and gives 350. Ids outside the three
// groups give -1.
int32_t GroupOf(int32_t typeId) {
  for (int32_t base : kGroups) {
    if (typeId >= base && typeId <= base + 3) return base;
  }
  return -1;
}

}  // namespace

bool IsDenoiserType(int32_t typeId) { return GroupOf(typeId) == typeId; }
bool IsDehisserType(int32_t typeId) { return GroupOf(typeId) >= 0 && typeId == GroupOf(typeId) + 1; }
bool IsFftFilterType(int32_t typeId) { return GroupOf(typeId) >= 0 && typeId == GroupOf(typeId) + 2; }
bool IsCompoundSpectralType(int32_t typeId) { return GroupOf(typeId) >= 0 && typeId == GroupOf(typeId) + 3; }
bool IsSpectralPartType(int32_t typeId) {
  return IsDenoiserType(typeId) || IsDehisserType(typeId) || IsFftFilterType(typeId);
}
int32_t CompoundTypeOf(int32_t partTypeId) {
  return IsSpectralPartType(partTypeId) ? GroupOf(partTypeId) + 3 : 3;
}
int32_t DenoiserTypeOf(int32_t compoundTypeId) {
  return IsCompoundSpectralType(compoundTypeId) ? GroupOf(compoundTypeId) : 3;
}
// Compound 353 belongs to group 350 and gives 351. An id that is no compound gives 3, the null
// effect's type.
int32_t DehisserTypeOf(int32_t compoundTypeId) {
  return IsCompoundSpectralType(compoundTypeId) ? GroupOf(compoundTypeId) + 1 : 3;
}
int32_t FftFilterTypeOf(int32_t compoundTypeId) {
  return IsCompoundSpectralType(compoundTypeId) ? GroupOf(compoundTypeId) + 2 : 3;
}
