#include "audiofx/effects/MixerSlotWrappers.h"

CBexWrapper::CBexWrapper(uint32_t properties) : CAudioEffect(0, properties) { SetTypeId(300); }

// Each constructor in the chain sets its own type id. Base classes run first, so the id of the
// most derived class is the one that remains.
CBexFXWrapper::CBexFXWrapper(int32_t slot, uint32_t properties, const AudioEffectOwner*)
    : CBexWrapper(properties), m_MixerSlot(slot) {
  SetTypeId(301);
}

namespace {

constexpr uint32_t kSlotProperties = AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_HAS_PROPERTY_PAGE;
// The volume slot can be neither bypassed nor switched off.
constexpr uint32_t kVolumeProperties =
    AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROP_NO_BYPASS | AFX_PROP_ALWAYS_ON;

// Declared ahead of the table because the two need each other: the rows hold the addresses of the
// makers, and the maker's body searches the rows.
template <int32_t TypeId>
CAudioEffect* MakeSlot(int32_t, const AudioEffectOwner*);

struct SlotRow {
  int32_t typeId;
  const char* name;
  int32_t slot;
  uint32_t properties;
  AudioEffectMaker maker;
};

// Uses the id both for the row and as the template argument, so a maker cannot be paired with
// another row's id.
#define JX_SLOT(id, name, slot, props) {id, name, slot, props, &MakeSlot<id>}
constexpr SlotRow kSlots[] = {
    JX_SLOT(302, "Equalizer", 2, kSlotProperties),
    JX_SLOT(303, "Distortion", 69, kSlotProperties),
    JX_SLOT(304, "Volume", 71, kVolumeProperties),
    JX_SLOT(305, "DirectX Plugin (Pre)", 70, kSlotProperties),
    JX_SLOT(306, "DirectX Plugin (Post)", 38, kSlotProperties),
    JX_SLOT(307, "Dynamics*", 4, kSlotProperties),
    JX_SLOT(308, "Pan*", 75, kSlotProperties),
    JX_SLOT(309, "Delay/Reverb*", 39, kSlotProperties),
    JX_SLOT(310, "Gain*", 72, kSlotProperties),
    JX_SLOT(311, "AUX Send (Pre)*", 74, kSlotProperties),
    JX_SLOT(312, "AUX Send (Post)*", 73, kSlotProperties),
};
#undef JX_SLOT

template <int32_t TypeId>
CAudioEffect* MakeSlot(int32_t, const AudioEffectOwner*) {
  for (const SlotRow& row : kSlots)
    if (row.typeId == TypeId) return new CBexFXSlotWrapper<TypeId>(row.name, row.slot, row.properties);
  return nullptr;
}

// The general wrapper stands for no particular slot and carries -1 as its slot number.
CAudioEffect* MakeWrapper(int32_t, const AudioEffectOwner* owner) { return new CBexFXWrapper(-1, 7, owner); }

}  // namespace

void InstallMixerSlotWrapperTypes() {
  RegisterAudioEffectType(301, {&MakeWrapper, kPresetNone, false, nullptr});
  for (const SlotRow& row : kSlots) RegisterAudioEffectType(row.typeId, {row.maker, kPresetNone, false, nullptr});
}
