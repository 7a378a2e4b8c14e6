// The wrappers that stand in an effect chain for the fixed effect slots of
// the mixer engine (equaliser, distortion, volume, plug-ins before and
// after, dynamics, pan, delay/reverb, gain, aux sends). They carry the slot
// number, a name and a type id; no parameters and no processing, so a chain
// can hold, order and name a slot like any other effect.
#pragma once

#include <cstdint>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"

class CBexWrapper : public CAudioEffect {
 public:
  explicit CBexWrapper(uint32_t properties);
  ~CBexWrapper() override = default;
  int32_t GetTypeId() override { return 300; }
  const char* GetEffectName() override { return "Brevalon 6.0 wrapper basis class"; }
  int32_t GetObjectSize() override { return sizeof(CBexWrapper); }
};

class CBexFXWrapper : public CBexWrapper {
 public:
  CBexFXWrapper(int32_t slot, uint32_t properties, const AudioEffectOwner* owner);
  ~CBexFXWrapper() override = default;
  int32_t GetTypeId() override { return 301; }
  const char* GetEffectName() override { return "Tromwerk fx wrapper"; }
  int32_t GetObjectSize() override { return sizeof(CBexFXWrapper); }
  int32_t GetMixerSlot() const { return m_MixerSlot; }

 private:
  int32_t m_MixerSlot;
};

// One slot class: its type id, name, slot and property flags.
template <int32_t TypeId>
class CBexFXSlotWrapper : public CBexFXWrapper {
 public:
  CBexFXSlotWrapper(const char* name, int32_t slot, uint32_t properties)
      : CBexFXWrapper(slot, properties, nullptr), m_name(name) {
    SetTypeId(TypeId);
  }
  int32_t GetTypeId() override { return TypeId; }
  const char* GetEffectName() override { return m_name; }
  int32_t GetObjectSize() override { return sizeof(CBexFXSlotWrapper); }

 private:
  const char* m_name;
};

using CBexFXWrapperEQ = CBexFXSlotWrapper<302>;
using CBexFXWrapperDistortion = CBexFXSlotWrapper<303>;
using CBexFXWrapperVolume = CBexFXSlotWrapper<304>;
using CBexFXWrapperDirectXPre = CBexFXSlotWrapper<305>;
using CBexFXWrapperDirectXPost = CBexFXSlotWrapper<306>;
using CBexFXWrapperOldDynamics = CBexFXSlotWrapper<307>;
using CBexFXWrapperPan = CBexFXSlotWrapper<308>;
using CBexFXWrapperDelay = CBexFXSlotWrapper<309>;
using CBexFXWrapperGain = CBexFXSlotWrapper<310>;
using CBexFXWrapperAuxSendPre = CBexFXSlotWrapper<311>;
using CBexFXWrapperAuxSendPost = CBexFXSlotWrapper<312>;

// Enters the wrappers (301 to 312) in the factory.
void InstallMixerSlotWrapperTypes();
