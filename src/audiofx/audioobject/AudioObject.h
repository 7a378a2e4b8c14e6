// An audio object: one slot-numbered view of the effect chains of an owner
// (a movie's master chains or an object's chains). Each slot stands for one
// kind of effect (graphic equaliser, reverb, echo, tempo/pitch …); the object
// finds the effect for a slot in the owner's chains, keeps one use of it and
// forwards parameters, presets, on/off and bypass to it, telling the owner
// what changed. Sound never goes through the object: the owner's chains do
// the work, and the object neither reorders nor copies them.
//
// The object of a play list entry adds the entry's two channel gains, its
// tempo answers and a stack of apply backups (working copies of the chains,
// the gains and the undo step) that a render can be committed to or undone
// from.
#pragma once

#include <cstdint>
#include <mutex>

#include "audiofx/mrlist/MRList.h"

class CAudioEffect;
class CAudioEffChain;
struct PlayListEntry;
struct ProjektInfo;

inline constexpr int32_t kAudioObjectSlotCount = 21;
inline constexpr int32_t kTempoSlot = 5;
inline constexpr int32_t kEnhancerSlot = 11;
// Slot numbers beside 0..20 that some operations take.
inline constexpr int32_t KaraokePseudoSlot = 22;
inline constexpr int32_t SlotSelectorAll = 23;
inline constexpr int32_t SlotSelectorToggleTempoAlgorithm = 24;
// Object kinds of Instantiate.
inline constexpr int32_t kMasterAudioObjectKind = 0;
inline constexpr int32_t kPlayListEntryAudioObjectKind = 4;
// The answer of a getter without a value, and the mark of a tempo or pitch a
// backup did not record (the smallest normal float).
inline constexpr float kNoAudioObjectValue = 3.4028235e38f;
inline constexpr float kNotRecorded = 1.17549435e-38f;
inline constexpr uint32_t kNoSwitchFlags = 0x80000000u;

// The type id (or the family filter) the slot looks for; 3 outside 0..20.
int32_t GetSlotTypeId(int32_t slot);

// Volume and pan of an object against two channel gains (0..65535).
void SplitVolumePan(float pan, int32_t volume, int32_t* left, int32_t* right);
void MergeVolumePan(int32_t left, int32_t right, float* pan, int32_t* volume);

// Renders the chosen effects of the entry's chains (and an active invisible
// resample) into its media; every other effect is switched off for the
// render and gets its state back afterwards. The chosen effects return to
// their defaults, switched off. A MIDI object is refused with a message.
void ApplyObjectSlotEffects(ProjektInfo* projekt, PlayListEntry* entry, CAudioEffect* const* chosen, int32_t count,
                            bool keepGraph);

// True while an entry object starts its preview playback.
bool IsAudioObjectPreviewStarting();

// One apply backup of an entry object.
struct TAudioFXBackup {
  CAudioEffect* effect = nullptr;  // closed with the record
  float leftGain = 0.0f;
  float rightGain = 0.0f;
  float tempo = 0.0f;
  float pitch = 0.0f;
  void* graph = nullptr;            // the entry's plug-in chain before the backup
  ProjektInfo* heldStep = nullptr;  // the undo step held while the record lives
  bool saved = false;               // only the first backup of a stack saves anything
};

class CAudioObject {
 public:
  // Kind 0 a master object of a movie, 4 an object of a play list entry;
  // null for any other kind (logged).
  static CAudioObject* Instantiate(int32_t kind, void* owner);
  virtual ~CAudioObject() = default;

  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // Selector 23 all slots (with rebuild only those that were filled), 24
  // slot 5 with the tempo algorithm toggled, 0..20 one slot; the last slot
  // of the range (other selectors: the selector, nothing done).
  virtual int32_t UpdateSlotEffects(int32_t selector, bool rebuild) = 0;
  virtual void AttachOwnerChains() = 0;
  virtual CAudioEffect* ReplaceSlotEffect(int32_t slot, int32_t typeId, int32_t closeOld) = 0;
  virtual CAudioEffect* GetSlotEffect(int32_t slot) = 0;
  virtual CAudioEffect* GetSlotEffectOfKind4(int32_t slot) = 0;
  virtual int32_t GetSlotEffectTypeId(int32_t slot) = 0;
  virtual bool SelectSlotEffectType(int32_t slot, int32_t typeId) = 0;
  virtual const char* GetSlotEffectName(int32_t slot) = 0;
  virtual int32_t GetSlotSwitchFlags(int32_t slot) = 0;
  virtual int32_t SetSlotSwitchFlags(int32_t slot, int32_t flags, int32_t notify) = 0;
  virtual bool IsSlotActive(int32_t slot) = 0;
  virtual void SetSlotOn(int32_t slot, int32_t on) = 0;
  virtual void SetSlotBypass(int32_t slot, int32_t bypass) = 0;
  virtual int32_t GetSlotParameterCount(int32_t slot) = 0;
  virtual int32_t GetSlotParameterRange(int32_t slot, int32_t id, float* minimum, float* maximum,
                                        float* defaultValue) = 0;
  virtual float GetSlotParameterValue(int32_t slot, int32_t id) = 0;
  virtual int32_t SetSlotParameterValue(int32_t slot, int32_t id, float value, int32_t notify) = 0;
  virtual float GetSlotEasyControlValue(int32_t slot, int32_t control) = 0;
  virtual const int32_t* SetSlotEasyControlValue(int32_t slot, int32_t control, float value) = 0;
  virtual int32_t GetSlotPresetCount(int32_t slot) = 0;
  virtual void ApplySlotPreset(int32_t slot, int32_t preset) = 0;
  virtual void ApplySlotPresetEx(int32_t slot, int32_t preset, int32_t unused) = 0;
  virtual const char* GetSlotFirstPresetName(int32_t slot) = 0;
  virtual const char* GetSlotNextPresetName(int32_t slot) = 0;
  virtual const char* GetSlotPresetName(int32_t slot, int32_t preset) = 0;
  virtual const char* FindSlotCurrentPresetName(int32_t slot, int32_t count, int32_t* preset) = 0;
  virtual const char* GetSlotCurrentPresetName(int32_t slot, int32_t* preset) = 0;
  virtual int32_t GetObjectType() = 0;
  virtual void CreateApplyBackup() = 0;
  virtual void CommitApplyBackup() = 0;
  virtual void RestoreApplyBackup() = 0;
  virtual int32_t GetBackupCount() = 0;
  virtual double GetObjectInfo(int32_t what) = 0;
  virtual void SlotChanged(int32_t slot, bool changed) = 0;
  virtual void ApplySlotEffects(bool keepGraph) = 0;
  virtual float GetChannelGain(int32_t channel) = 0;
  virtual void SetChannelGain(int32_t channel, float gain) = 0;
  virtual void StartPreview() = 0;
  virtual ProjektInfo* GetProject() = 0;
  virtual void* GetPluginGraphHandle() = 0;
  // 0, or -2 for a null path or a failed write.
  virtual int32_t SaveEffectsToFile(const char* path) = 0;
  // 0, or -2 for a null path or a failed load (the slots are refreshed
  // either way).
  virtual int32_t LoadEffectsFromFile(const char* path) = 0;
  virtual void SlotParameterChanged(int32_t slot, int32_t id) = 0;
};

class CMultipleEffectChainAudioObject : public CAudioObject {
 public:
  CMultipleEffectChainAudioObject(CAudioEffect** chains, int32_t count);
  ~CMultipleEffectChainAudioObject() override;
  CMultipleEffectChainAudioObject(const CMultipleEffectChainAudioObject&) = delete;
  CMultipleEffectChainAudioObject& operator=(const CMultipleEffectChainAudioObject&) = delete;

  void Lock() override { m_lock.lock(); }
  void Unlock() override { m_lock.unlock(); }
  int32_t UpdateSlotEffects(int32_t selector, bool rebuild) override;
  void AttachOwnerChains() override {}
  CAudioEffect* ReplaceSlotEffect(int32_t slot, int32_t typeId, int32_t closeOld) override;
  CAudioEffect* GetSlotEffect(int32_t slot) override;
  CAudioEffect* GetSlotEffectOfKind4(int32_t slot) override;
  int32_t GetSlotEffectTypeId(int32_t slot) override;
  bool SelectSlotEffectType(int32_t, int32_t) override { return false; }
  const char* GetSlotEffectName(int32_t slot) override;
  int32_t GetSlotSwitchFlags(int32_t slot) override;
  int32_t SetSlotSwitchFlags(int32_t slot, int32_t flags, int32_t notify) override;
  bool IsSlotActive(int32_t slot) override;
  void SetSlotOn(int32_t slot, int32_t on) override;
  void SetSlotBypass(int32_t slot, int32_t bypass) override;
  int32_t GetSlotParameterCount(int32_t slot) override;
  int32_t GetSlotParameterRange(int32_t slot, int32_t id, float* minimum, float* maximum,
                                float* defaultValue) override;
  float GetSlotParameterValue(int32_t slot, int32_t id) override;
  int32_t SetSlotParameterValue(int32_t slot, int32_t id, float value, int32_t notify) override;
  float GetSlotEasyControlValue(int32_t slot, int32_t control) override;
  const int32_t* SetSlotEasyControlValue(int32_t slot, int32_t control, float value) override;
  int32_t GetSlotPresetCount(int32_t slot) override;
  void ApplySlotPreset(int32_t slot, int32_t preset) override;
  void ApplySlotPresetEx(int32_t slot, int32_t preset, int32_t) override { ApplySlotPreset(slot, preset); }
  const char* GetSlotFirstPresetName(int32_t slot) override;
  const char* GetSlotNextPresetName(int32_t slot) override;
  const char* GetSlotPresetName(int32_t slot, int32_t preset) override;
  const char* FindSlotCurrentPresetName(int32_t slot, int32_t count, int32_t* preset) override;
  const char* GetSlotCurrentPresetName(int32_t slot, int32_t* preset) override;
  void CreateApplyBackup() override {}
  void CommitApplyBackup() override {}
  void RestoreApplyBackup() override {}
  int32_t GetBackupCount() override { return m_backups.GetCount(); }
  void SlotChanged(int32_t, bool) override {}
  void ApplySlotEffects(bool) override {}
  float GetChannelGain(int32_t) override { return -1.0f; }
  void SetChannelGain(int32_t, float) override {}
  void* GetPluginGraphHandle() override { return nullptr; }
  int32_t LoadEffectsFromFile(const char* path) override;

  // The container of the owner's chains (for the owner's callers and tests).
  CAudioEffChain* Container() const { return m_container; }

 protected:
  // Refills the container from the owner's chain array.
  void FillContainer(CAudioEffect** chains, int32_t count);
  // Gives the slot's use back and finds its effect again.
  virtual void RefreshSlot(int32_t slot, int32_t selector);
  // The owner's effects read or written from a file (true on success).
  virtual bool LoadOwnerEffects(const char* path) = 0;
  bool InRange(int32_t slot) const { return slot >= 0 && slot < kAudioObjectSlotCount; }
  CAudioEffect* Slot(int32_t slot) const { return InRange(slot) ? m_slots[slot] : nullptr; }
  void ClearSlot(int32_t slot);
  void SetKaraoke(bool on);

  CAudioEffChain* m_container = nullptr;
  CAudioEffect* m_slots[kAudioObjectSlotCount] = {};
  CMRList<TAudioFXBackup> m_backups;

 private:
  std::recursive_mutex m_lock;
};

// Tells the owner after each setter.
class CMultipleEffectChainAudioObjectWithStandardParamChangedHandling : public CMultipleEffectChainAudioObject {
 public:
  using CMultipleEffectChainAudioObject::CMultipleEffectChainAudioObject;
  int32_t SetSlotSwitchFlags(int32_t slot, int32_t flags, int32_t notify) override;
  int32_t SetSlotParameterValue(int32_t slot, int32_t id, float value, int32_t notify) override;
  void ApplySlotPreset(int32_t slot, int32_t preset) override;

 protected:
  void NotifySlotChanged(int32_t slot);
};

class CMasterAudioObject : public CMultipleEffectChainAudioObjectWithStandardParamChangedHandling {
 public:
  explicit CMasterAudioObject(ProjektInfo* projekt);
  void AttachOwnerChains() override;
  int32_t GetObjectType() override { return kMasterAudioObjectKind; }
  double GetObjectInfo(int32_t what) override;
  void StartPreview() override;
  ProjektInfo* GetProject() override { return m_projekt; }
  int32_t SaveEffectsToFile(const char* path) override;
  void SlotParameterChanged(int32_t slot, int32_t id) override;

 protected:
  bool LoadOwnerEffects(const char* path) override;

 private:
  ProjektInfo* m_projekt = nullptr;
};

class CPlayListEntryAudioObject : public CMultipleEffectChainAudioObjectWithStandardParamChangedHandling {
 public:
  explicit CPlayListEntryAudioObject(PlayListEntry* entry);
  ~CPlayListEntryAudioObject() override;
  void AttachOwnerChains() override;
  int32_t UpdateSlotEffects(int32_t selector, bool rebuild) override;
  int32_t GetObjectType() override { return kPlayListEntryAudioObjectKind; }
  double GetObjectInfo(int32_t what) override;
  void SlotChanged(int32_t slot, bool changed) override;
  void SlotParameterChanged(int32_t slot, int32_t id) override;
  float GetChannelGain(int32_t channel) override;
  void SetChannelGain(int32_t channel, float gain) override;
  // Plays the entry alone (with the partner that plays the other half of its
  // clip) until playback stops; the movie's play switches come back then.
  void StartPreview() override;
  ProjektInfo* GetProject() override;
  void* GetPluginGraphHandle() override;
  void CreateApplyBackup() override;
  void CommitApplyBackup() override;
  void RestoreApplyBackup() override;
  int32_t SaveEffectsToFile(const char* path) override;
  // Renders the chosen slot effects into the entry's media (the apply
  // process), the other effects switched off for the render meanwhile.
  void ApplySlotEffects(bool keepGraph) override;
  PlayListEntry* Entry() const { return m_entry; }

 protected:
  bool LoadOwnerEffects(const char* path) override;

 private:
  bool IsSimpleTempoEntry() const;
  // A new tempo wrapper of the entry in slot 5 (the held one given back).
  void PutSimpleTempoIntoSlot();
  // The entry's plug-in chain into the record, a copy of it playing; and back.
  void SaveEntryGraph(TAudioFXBackup* record);
  void RestoreEntryGraph(TAudioFXBackup* record);
  static void FreeRecordGraph(TAudioFXBackup* record);

  PlayListEntry* m_entry = nullptr;
};
