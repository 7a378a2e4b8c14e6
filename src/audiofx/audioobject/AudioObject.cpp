/*
 * Gives access by slot number to the effects in an owner's chains. FillContainer gathers
 * references to the chains in one container, RefreshSlot searches it for the effect type of a slot
 * and keeps a reference in m_slots, and the slot methods forward to that effect or answer a fixed
 * value when there is none. The standard variant adds notifications after changes, which the
 * master object turns into tempo control updates and restart requests. When the owner's chains are
 * exchanged, the container must be refilled before the slots are refreshed, which is the order
 * UpdateSlotEffects keeps with rebuild.
 */
#include "audiofx/audioobject/AudioObject.h"

#include <strings.h>

#include <cmath>
#include <new>

#include "audio/mixer/MixerTransport.h"
#include "audio/playback/PlaybackCommands.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectPersistence.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "core/log/Logger.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

// Also the answer for an empty slot or a slot number out of range, so callers cannot tell those
// from a real "no effect" member by type id.
constexpr int32_t kNoEffectType = 3;
constexpr int32_t kEnhancerType = 171;
// Preset index that SetKaraoke applies to the enhancer; IsSlotActive recognises the state by the
// preset's name instead, so the two must stay in agreement.
constexpr int32_t kKaraokePreset = 8;
constexpr uint32_t kSkipInvisible = 0x8;

// What each slot looks for (a type id or a family filter); slot 5's own rule
// is in RefreshSlot.
constexpr int32_t kSlotTypes[kAudioObjectSlotCount] = {
    101, 102, 21, 40, 80, afx::kTempoPitchResampleContainer, 3, 60, 120, 190, 191,
    171, 200, 201, 155, 238, 3, 241, 237, 242, 3};

}  // namespace

int32_t GetSlotTypeId(int32_t slot) {
  return slot >= 0 && slot < kAudioObjectSlotCount ? kSlotTypes[slot] : kNoEffectType;
}

// Pan lowers only the opposite side and the result is cut to a whole number: pan 0.5 with volume
// 100 gives left 50 and right 100. Either output pointer may be null.
void SplitVolumePan(float pan, int32_t volume, int32_t* left, int32_t* right) {
  int32_t l = volume, r = volume;
  if (pan > 0.0f) l = static_cast<int32_t>(volume * (1.0f - pan));
  if (pan < 0.0f) r = static_cast<int32_t>(volume * (1.0f + pan));
  if (left) *left = l;
  if (right) *right = r;
}

// The inverse of SplitVolumePan: left 50 and right 100 give volume 100 and pan 50 / 100 = 0.5.
// When neither side is above 0 the pan is 0, which avoids a division by zero, and tiny pans within
// 0.0001 snap to the centre.
void MergeVolumePan(int32_t left, int32_t right, float* pan, int32_t* volume) {
  const int32_t v = left > right ? left : right;
  float p = v > 0 ? static_cast<float>(right - left) / static_cast<float>(v) : 0.0f;
  if (p > -0.0001f && p < 0.0001f) p = 0.0f;
  if (pan) *pan = p;
  if (volume) *volume = v;
}

// The owner pointer is untyped, so it must match the kind: a movie for the master kind, an object
// for the other. The caller gets null for an unknown kind or when memory runs out.
CAudioObject* CAudioObject::Instantiate(int32_t kind, void* owner) {
  switch (kind) {
    case kMasterAudioObjectKind:
      return new (std::nothrow) CMasterAudioObject(static_cast<ProjektInfo*>(owner));
    case kPlayListEntryAudioObjectKind:
      return new (std::nothrow) CPlayListEntryAudioObject(static_cast<PlayListEntry*>(owner));
    default:
      TraceLog("CAudioObject::Instantiate: unknown object type\n");
      return nullptr;
  }
}

// The object with chains.

CMultipleEffectChainAudioObject::CMultipleEffectChainAudioObject(CAudioEffect** chains, int32_t count) {
  FillContainer(chains, count);
}

// Releases the references held in backup records, the container and the slots. The loop asks for
// the last record anew each time, because the previous one has just been removed and deleted.
CMultipleEffectChainAudioObject::~CMultipleEffectChainAudioObject() {
  for (TAudioFXBackup* record = m_backups.GetLast(); record; record = m_backups.GetLast()) {
    if (record->effect) record->effect->CloseEffect();
    // Find makes the record the current one, which is what RemoveCurrent takes out; the record
    // itself is deleted separately.
    m_backups.Find(record);
    m_backups.RemoveCurrent();
    delete record;
  }
  if (m_container) m_container->CloseEffect();
  m_container = nullptr;
  for (int32_t i = 0; i < kAudioObjectSlotCount; ++i) ClearSlot(i);
}

// An existing container is emptied and used again, so its pointer stays the same over a rebuild.
// If it cannot be created, m_container stays null, and the methods that search it check for that.
void CMultipleEffectChainAudioObject::FillContainer(CAudioEffect** chains, int32_t count) {
  if (m_container) {
    m_container->RemoveAllEffects();
  } else {
    m_container = static_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
    if (!m_container) return;
  }
  for (int32_t i = 0; i < count; ++i) {
    // A position without a chain keeps its place with a "no effect", so that
    // member i of the container is always chain i of the owner.
    CAudioEffect* member = chains && chains[i] ? chains[i]->DuplicateEffect(0)
                                               : CreateAudioEffect(kNoEffectType, nullptr, 0);
    if (member) m_container->AddEffect(member);
  }
}

// The slot is emptied before the reference is closed, so it never points to an effect that the
// close may have destroyed.
void CMultipleEffectChainAudioObject::ClearSlot(int32_t slot) {
  CAudioEffect* held = m_slots[slot];
  m_slots[slot] = nullptr;
  if (held) held->CloseEffect();
}

// Clears the slot first, so it ends up empty when nothing matches. The search runs over the whole
// container, and the slot takes a reference of its own to what is found.
void CMultipleEffectChainAudioObject::RefreshSlot(int32_t slot, int32_t selector) {
  ClearSlot(slot);
  if (!m_container) return;
  CAudioEffect* found = nullptr;
  if (slot == kTempoSlot) {
    CAudioEffect* tempo = m_container->FindFirstEff(afx::kTempoPitchResampleContainer, kSkipInvisible);
    if (!tempo) return;
    if (selector == SlotSelectorToggleTempoAlgorithm) {
      // The algorithm is switched under the effect lock, and the restart flag is set before the
      // lock is released. Parameter 5 flips between 0 and 1: a value of 0 becomes 1, so the search
      // below then picks the resample effect.
      tempo->LockEffect(70, true);
      const float algorithm = tempo->GetParameterValueById(5);
      tempo->SetParameterValueById(5, algorithm == 1.0f ? 0.0f : 1.0f, true, true);
      tempo->SetStateFlag(EFFECT_RESTART_REQUESTED);
      tempo->UnlockEffect(70);
    }
    // The comparison has a small tolerance because the parameter is a float; a value other than 1
    // selects the tempo/pitch effect.
    const bool resample = std::fabs(tempo->GetParameterValueById(5) - 1.0f) <= 1e-6f;
    found = tempo->FindFirstEff(resample ? afx::kResampleEffect : afx::kTempoPitchEffect, 0);
    // Falls back to the tempo family filter when the container lacks the effect its algorithm
    // parameter names.
    if (!found) found = tempo->FindFirstEff(afx::kTempoFamily, 0);
  } else {
    found = m_container->FindFirstEff(GetSlotTypeId(slot), kSkipInvisible);
  }
  if (found) m_slots[slot] = found->DuplicateEffect(0);
}

// Returns the last slot handled, or an out of range selector unchanged. With rebuild the container
// is refilled from the owner first, since the slots would otherwise be searched in the old chains.
int32_t CMultipleEffectChainAudioObject::UpdateSlotEffects(int32_t selector, bool rebuild) {
  if (rebuild) AttachOwnerChains();
  int32_t first = selector, last = selector;
  if (selector == SlotSelectorAll) {
    first = 0;
    last = kAudioObjectSlotCount - 1;
  } else if (selector == SlotSelectorToggleTempoAlgorithm) {
    first = last = kTempoSlot;
  } else if (!InRange(selector)) {
    return selector;
  }
  for (int32_t i = first; i <= last; ++i) {
    // For all slots, only those already filled are refreshed, and only after a rebuild; a single
    // slot is refreshed in either case, even when empty.
    if (selector == SlotSelectorAll && !(rebuild && m_slots[i])) continue;
    RefreshSlot(i, selector);
  }
  return last;
}

// Puts an effect of another type in the old one's place and carries over its on and bypass state.
// Returns the new effect without an extra reference for the caller; the slot holds its own.
CAudioEffect* CMultipleEffectChainAudioObject::ReplaceSlotEffect(int32_t slot, int32_t typeId, int32_t closeOld) {
  CAudioEffect* old = Slot(slot);
  if (!old || !m_container) return nullptr;
  // Both states are read before the exchange, because the old effect may be closed by it.
  const bool on = old->IsEffectOn(true);
  const bool bypassed = old->IsEffectBypassed(true);
  CAudioEffect* replacement = m_container->ReplaceEffectByType(old, typeId, closeOld != 0);
  // Runs before the null check, so a failed replacement leaves the slot empty instead of holding
  // the old effect.
  ClearSlot(slot);
  if (!replacement) return nullptr;
  m_slots[slot] = replacement->DuplicateEffect(0);
  replacement->SetEffectOn(on, true, false);
  replacement->SetEffectBypass(bypassed, true, false);
  return replacement;
}

CAudioEffect* CMultipleEffectChainAudioObject::GetSlotEffect(int32_t slot) { return Slot(slot); }

CAudioEffect* CMultipleEffectChainAudioObject::GetSlotEffectOfKind4(int32_t slot) {
  CAudioEffect* effect = Slot(slot);
  return effect && effect->GetEffectKind() == 4 ? effect : nullptr;
}

int32_t CMultipleEffectChainAudioObject::GetSlotEffectTypeId(int32_t slot) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetTypeId() : kNoEffectType;
}

const char* CMultipleEffectChainAudioObject::GetSlotEffectName(int32_t slot) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetEffectName() : "";
}

// An empty slot answers kNoSwitchFlags, which SetSlotSwitchFlags also returns, so a comparison
// before and after shows no change there.
int32_t CMultipleEffectChainAudioObject::GetSlotSwitchFlags(int32_t slot) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetModeFlags() : static_cast<int32_t>(kNoSwitchFlags);
}

// Only the low 16 bits of flags reach the effect. As in the other setters here, notify counts as
// true only above 0.
int32_t CMultipleEffectChainAudioObject::SetSlotSwitchFlags(int32_t slot, int32_t flags, int32_t notify) {
  CAudioEffect* effect = Slot(slot);
  if (!effect) return static_cast<int32_t>(kNoSwitchFlags);
  return effect->SetModeFlags(static_cast<uint16_t>(flags), notify > 0);
}

// The karaoke pseudo slot has no entry in m_slots: it is active when the enhancer found in the
// container has work to do and its current preset is called "karaoke", in upper or lower case.
bool CMultipleEffectChainAudioObject::IsSlotActive(int32_t slot) {
  if (slot == KaraokePseudoSlot) {
    if (!m_container) return false;
    CAudioEffect* enhancer = m_container->FindFirstEff(kEnhancerType, 0);
    return enhancer && enhancer->NeedsCalculation() &&
           strcasecmp(enhancer->GetCurrentPresetName(nullptr), "karaoke") == 0;
  }
  CAudioEffect* effect = Slot(slot);
  return effect && effect->NeedsCalculation();
}

// Fills the enhancer slot on demand and does nothing if the container has no enhancer.
void CMultipleEffectChainAudioObject::SetKaraoke(bool on) {
  if (!m_slots[kEnhancerSlot]) UpdateSlotEffects(kEnhancerSlot, false);
  CAudioEffect* enhancer = m_slots[kEnhancerSlot];
  if (!enhancer) return;
  if (on) {
    enhancer->ApplyPreset(kKaraokePreset, 0);
    enhancer->SetEffectOn(true, true, false);
    // An effect that is on but bypassed would stay without result, so the bypass is taken away as
    // well.
    enhancer->SetEffectBypass(false, true, false);
  } else {
    enhancer->SetEffectOn(false, true, false);
    // Drops only the slot's reference; the enhancer stays in its chain, switched off, and the next
    // call looks it up again.
    ClearSlot(kEnhancerSlot);
  }
}

void CMultipleEffectChainAudioObject::SetSlotOn(int32_t slot, int32_t on) {
  if (slot == KaraokePseudoSlot) {
    SetKaraoke(on != 0);
    return;
  }
  CAudioEffect* effect = Slot(slot);
  if (!effect) return;
  effect->SetEffectOn(on != 0, true, false);
  // Switching the tempo effect changes the effective speed, so the owner is told as if parameter 0
  // had moved. Other slots give no notification here.
  if (slot == kTempoSlot) {
    SlotParameterChanged(kTempoSlot, 0);
    SlotChanged(kTempoSlot, false);
  }
}

void CMultipleEffectChainAudioObject::SetSlotBypass(int32_t slot, int32_t bypass) {
  CAudioEffect* effect = Slot(slot);
  if (!effect) return;
  effect->SetEffectBypass(bypass != 0, true, false);
  // Bypassing the tempo effect changes the speed just as switching it off does, hence the same two
  // notifications as in SetSlotOn.
  if (slot == kTempoSlot) {
    SlotParameterChanged(kTempoSlot, 0);
    SlotChanged(kTempoSlot, false);
  }
}

// -1 marks an empty slot, so it differs from an effect that has 0 parameters.
int32_t CMultipleEffectChainAudioObject::GetSlotParameterCount(int32_t slot) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetParameterCount() : -1;
}

int32_t CMultipleEffectChainAudioObject::GetSlotParameterRange(int32_t slot, int32_t id, float* minimum,
                                                               float* maximum, float* defaultValue) {
  CAudioEffect* effect = Slot(slot);
  if (!effect) return 0;
  // The effect writes to locals first, so the caller's variables stay untouched when the id has no
  // range, and each output pointer may be null.
  float low = 0.0f, high = 0.0f, initial = 0.0f;
  const int32_t result = effect->GetParameterRangeById(id, &low, &high, &initial);
  if (result) {
    if (minimum) *minimum = low;
    if (maximum) *maximum = high;
    if (defaultValue) *defaultValue = initial;
  }
  return result;
}

// kNoAudioObjectValue stands for an empty slot; callers must test for it before using the number
// as a parameter value.
float CMultipleEffectChainAudioObject::GetSlotParameterValue(int32_t slot, int32_t id) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetParameterValueById(id) : kNoAudioObjectValue;
}

// Asks the effect to clamp the value. The result 0 can mean an empty slot as well as a refusal by
// the effect.
int32_t CMultipleEffectChainAudioObject::SetSlotParameterValue(int32_t slot, int32_t id, float value,
                                                               int32_t notify) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->SetParameterValueById(id, value, notify > 0, true) : 0;
}

float CMultipleEffectChainAudioObject::GetSlotEasyControlValue(int32_t slot, int32_t control) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetEasyControl(control) : kNoAudioObjectValue;
}

const int32_t* CMultipleEffectChainAudioObject::SetSlotEasyControlValue(int32_t slot, int32_t control,
                                                                        float value) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->SetEasyControl(control, value) : nullptr;
}

int32_t CMultipleEffectChainAudioObject::GetSlotPresetCount(int32_t slot) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetPresetCount() : -1;
}

void CMultipleEffectChainAudioObject::ApplySlotPreset(int32_t slot, int32_t preset) {
  if (CAudioEffect* effect = Slot(slot)) effect->ApplyPreset(preset, 0);
}

// The name getters answer an empty string for an empty slot, so that case needs no null check.
const char* CMultipleEffectChainAudioObject::GetSlotFirstPresetName(int32_t slot) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetFirstPresetDisplayName() : "";
}

const char* CMultipleEffectChainAudioObject::GetSlotNextPresetName(int32_t slot) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetNextPresetDisplayName(nullptr) : "";
}

const char* CMultipleEffectChainAudioObject::GetSlotPresetName(int32_t slot, int32_t preset) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetPresetDisplayName(preset) : "";
}

const char* CMultipleEffectChainAudioObject::FindSlotCurrentPresetName(int32_t slot, int32_t count, int32_t* preset) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->FindCurrentPresetDisplayName(count, preset) : "";
}

const char* CMultipleEffectChainAudioObject::GetSlotCurrentPresetName(int32_t slot, int32_t* preset) {
  CAudioEffect* effect = Slot(slot);
  return effect ? effect->GetCurrentPresetDisplayName(preset) : "";
}

// Answers 0 on success and -2 for a null path or a failed load.
int32_t CMultipleEffectChainAudioObject::LoadEffectsFromFile(const char* path) {
  if (!path) return -2;
  Lock();
  const bool loaded = LoadOwnerEffects(path);
  // Runs after a failed load too, since the owner's chains may have changed before the failure. It
  // stays inside the lock so that container and slots are renewed together with the chains.
  UpdateSlotEffects(SlotSelectorAll, true);
  Unlock();
  return loaded ? 0 : -2;
}

// The standard variant.

void CMultipleEffectChainAudioObjectWithStandardParamChangedHandling::NotifySlotChanged(int32_t slot) {
  SlotParameterChanged(slot, -1);
  SlotChanged(slot, false);
}

// Notifies only when the flags really differ afterwards, so setting the same flags twice reaches
// the owner once.
int32_t CMultipleEffectChainAudioObjectWithStandardParamChangedHandling::SetSlotSwitchFlags(int32_t slot,
                                                                                            int32_t flags,
                                                                                            int32_t notify) {
  const int32_t before = GetSlotSwitchFlags(slot);
  const int32_t after = CMultipleEffectChainAudioObject::SetSlotSwitchFlags(slot, flags, notify);
  if (Slot(slot) && after != before) NotifySlotChanged(slot);
  return after;
}

// Tells the owner which parameter moved after the effect has taken the value, so an owner reading
// the effect back sees the new state. SlotChanged is not called for a single parameter.
int32_t CMultipleEffectChainAudioObjectWithStandardParamChangedHandling::SetSlotParameterValue(int32_t slot,
                                                                                               int32_t id,
                                                                                               float value,
                                                                                               int32_t notify) {
  CAudioEffect* effect = Slot(slot);
  if (!effect) return 0;
  const int32_t result = effect->SetParameterValueById(id, value, notify > 0, true);
  // The resample effect's factor moves speed and pitch together: the owner
  // hears of both.
  const bool resample = slot == kTempoSlot && effect->GetTypeId() == afx::kResampleEffect;
  SlotParameterChanged(slot, resample ? -1 : id);
  return result;
}

// A preset can move many parameters at once, so the owner hears -1, meaning no particular one,
// instead of an id.
void CMultipleEffectChainAudioObjectWithStandardParamChangedHandling::ApplySlotPreset(int32_t slot, int32_t preset) {
  CMultipleEffectChainAudioObject::ApplySlotPreset(slot, preset);
  NotifySlotChanged(slot);
}

// The master object.

namespace {

// The count is cleared first, so a null movie yields no chains and a count of 0, which
// FillContainer accepts.
CAudioEffect** MasterChains(ProjektInfo* projekt, int32_t* count) {
  *count = 0;
  return projekt ? GetMasterChainArray(projekt, count) : nullptr;
}

}  // namespace

// The base gets no chains because virtual calls made during its construction would not reach this
// class; the container is filled here, once m_projekt is set.
CMasterAudioObject::CMasterAudioObject(ProjektInfo* projekt)
    : CMultipleEffectChainAudioObjectWithStandardParamChangedHandling(nullptr, 0), m_projekt(projekt) {
  AttachOwnerChains();
}

// Called again on each rebuild. Without a movie the container keeps its present content.
void CMasterAudioObject::AttachOwnerChains() {
  if (!m_projekt) return;
  int32_t count = 0;
  CAudioEffect** chains = MasterChains(m_projekt, &count);
  FillContainer(chains, count);
}

// Queries 0 and 4 have fixed answers for a master, 1 and 2 read the movie, and other numbers or a
// missing movie give kNoAudioObjectValue.
double CMasterAudioObject::GetObjectInfo(int32_t what) {
  if (!m_projekt) return kNoAudioObjectValue;
  switch (what) {
    case 0: return -1.0;
    case 1: return m_projekt->pi_BPM;
    case 2: return m_projekt->pi_Periods;
    case 4: return 1.0;
    default: return kNoAudioObjectValue;
  }
}

void CMasterAudioObject::StartPreview() {
  if (m_projekt) TogglePlayback(m_projekt);
}

// A null path is caught before the save is tried and gives the same -2 as a failed save.
int32_t CMasterAudioObject::SaveEffectsToFile(const char* path) {
  return path && SaveMasterEffectsFile(path, m_projekt) ? 0 : -2;
}

// LoadEffectsFromFile calls this under its lock, after checking the path, and rebuilds the slots
// afterwards; a direct caller would have to do both.
bool CMasterAudioObject::LoadOwnerEffects(const char* path) { return LoadMasterEffectsFile(path, m_projekt); }

// Only the tempo slot matters to the master; changes in other slots end here.
void CMasterAudioObject::SlotParameterChanged(int32_t slot, int32_t id) {
  if (slot != kTempoSlot || !m_projekt) return;
  // The transport reads the play speed from the master chain itself; its
  // tempo control only has to follow.
  if (id == -1 || id == 0) SyncMixerTempoControl();
  // Parameter 3 asks the first master chain for a restart through its state flag. An id of -1 does
  // not come this way; it only updates the tempo control.
  if (id == 3) {
    if (CAudioEffect* first = GetMasterChain(m_projekt, 0)) first->SetStateFlag(EFFECT_RESTART_REQUESTED);
  }
}
