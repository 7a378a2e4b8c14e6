// An effect that holds an ordered list of member effects and processes sound
// through them one after the other. To its callers a chain is just another
// CAudioEffect; it forwards starts, stops, switches and calculation to its
// members by fixed rules, and it keeps a default configuration: an ordered
// list of type filters that says where each kind of effect belongs, so that a
// missing member can be made at its place and the members sorted.
//
// The chain holds one reference on every member. Its own lock is taken
// before the members' locks (outer to inner); every walk over the members
// holds LockEffect and LockEffectList.
#pragma once

#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/mrlist/MRList.h"

class CAudioEffChain : public CAudioEffect {
 public:
  CAudioEffChain(uint16_t modeWord = 0, uint32_t properties = AFX_PROPERTY_SUPPORT_ASYNCHRON |
                                                              AFX_PROPERTY_SUPPORT_SYNCHRON);
  ~CAudioEffChain() override;

  // The data block of the owner data a chain gives the members it feeds.
  struct FeedOwner {
    CAudioEffChain* chain;
    CAudioEffect* member;
  };

  int32_t CloseEffect() override;
  // Flag 0x4 (or 0x20 with a backup): a new chain of copies of the members
  // (DuplicateEffect with the same flags), each replacing the member of its
  // family the new chain may already hold; a compound chain's copy takes its
  // members' values and mode words. Otherwise this chain with a reference.
  CAudioEffect* DuplicateEffect(uint32_t flags) override;
  // From another chain: 0x10 only the chain's own values; else the members
  // are matched by type id (0x1: only changed ones, 0x2 drops 0x1, 0x4 keep
  // this chain's members out, 0x8 drop members this chain lacks). -3 for no
  // source; 0 otherwise.
  int32_t CopyEffectSettings(CAudioEffect* source, uint32_t flags) override;
  // {total words, type id, mode word, n, sum of member lengths, n times
  // (position, member's own block)}; null when a member gives none.
  const uint32_t* SaveEffectSpecToDWORDBuf(int32_t* wordCount) override;
  // -3 no buffer or a stored length that is not `available`; -2 short, of
  // another type, a block that does not fit or a member that cannot be made.
  int32_t LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t available) override;
  bool LoadRiffEffectData(HMMIO file, MMCKINFO* list, const AfxStoredHeader& header) override;
  bool SaveRiffEffect(HMMIO file, bool secondBuffers) override;
  // The members in order, each with one reference the caller closes.
  std::vector<CAudioEffect*> TakeMemberReferences();
  int32_t GetAggregateValue(int32_t argument) override;
  void LockEffectList() override;
  void UnlockEffectList() override;
  // Filter 4: every member in list order. Flags: 0x8 skip invisible, 0x10
  // match by family, 0x20 only members that need calculation (never
  // creates), 0x40 never create.
  CAudioEffect* FindFirstEff(int32_t filter, uint32_t flags) override;
  CAudioEffect* FindNextEff(int32_t filter, uint32_t flags) override;
  int32_t GetTypeId() override { return 1; }
  int32_t GetEffectKind() override { return 2; }
  int32_t GetObjectSize() override { return sizeof(CAudioEffChain); }
  uint16_t SetModeFlags(uint16_t word, bool notify) override;
  // own: the chain itself; else every member.
  bool SetEffectOn(bool on, bool own, bool remember) override;
  bool RestoreEffectOn() override;
  bool IsEffectOn(bool deep) override;
  bool SetEffectBypass(bool bypass, bool own, bool remember) override;
  bool RestoreEffectBypass() override;
  bool IsEffectBypassed(bool deep) override;
  bool TestAndClearChanged(bool clear, bool deep) override;
  bool NeedsCalculation() override;
  bool IsProcessingNeeded(bool flag) override;
  void ResetParameters() override;
  int32_t GetEffectCategory() override;

  using CAudioEffect::GetParameterValueById;
  using CAudioEffect::SetParameterValueById;
  // Filter 0: the chain's own parameter; else that of the n-th member the
  // filter finds (0 when there are fewer).
  float GetParameterValueById(int32_t id, int32_t filter, int32_t n);
  int32_t SetParameterValueById(int32_t id, float value, int32_t filter, int32_t n);

  int32_t GlobalPlayStart(AudioPlayInfo* info) override;
  int32_t GlobalPlayStop() override;
  int32_t LocalPlayStart(uint32_t flags) override;
  int32_t LocalPlayStop() override;
  int32_t DoEffect(uint8_t* data, int32_t length, int32_t block, AfxOwnerData* owner,
                   AudioChannelList* channels) override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;
  int32_t UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* tempo,
                            AudioChannelList* channels) override;

  // Takes the caller's reference on `effect`.
  virtual int32_t AddEffect(CAudioEffect* effect) { return AddEffectAtPosition(effect, nullptr, true); }
  virtual int32_t AddEffectByType(int32_t typeId, CAudioEffect* reference, bool after);
  virtual int32_t AddEffectAtPosition(CAudioEffect* effect, CAudioEffect* reference, bool after);
  // Members no filter of the list (else the default configuration) covers,
  // and single effects that cannot be made; the number removed and closed.
  virtual int32_t RemoveEffectsNotInConfiguration(const int32_t* filters, int32_t count);
  // Removes members that are off, reset and unchanged (and chains left
  // empty); the members left.
  virtual int32_t RemoveUnusedEffects();
  virtual float GetMemberParameterValueByIndex(int32_t index, int32_t filter, int32_t n);
  virtual CAudioEffect* ReplaceEffect(CAudioEffect* old, CAudioEffect* replacement, bool closeOld);
  virtual CAudioEffect* ReplaceEffectByType(CAudioEffect* old, int32_t typeId, bool closeOld);
  virtual CAudioEffect* ReplaceEffectAt(int32_t position, int32_t typeId, bool closeOld);

  // -16 null, -7 not a member.
  int32_t RemoveEffect(CAudioEffect* effect, bool close);
  int32_t RemoveAllEffects();
  int32_t GetEffectCount();
  // -16 for no array or a count of 0 or less (none is kept then).
  int32_t SetDefaultConfiguration(const int32_t* filters, int32_t count);
  int32_t GetDefaultConfiguration(int32_t* buffer, int32_t capacity);
  int32_t GetDefaultPosition(int32_t typeId);
  // 0 already in order, 6 sorted, -16 no configuration, -7 no temporary chain.
  int32_t SortToDefaultConfiguration(bool sendRemoved, CAudioEffChain* target);

  // The play information members get: 0x40 and 0x80 become 0x10 (0x80 with
  // 0x1000 stays); -14 when 0x40 or 0x80 comes with 0x10 or 0x20.
  int32_t MakeMemberPlayInfo(AudioPlayInfo* out, const AudioPlayInfo* info);
  bool FeedsMembers();
  // The fill function of the members a chain feeds.
  static int32_t ChainMemberFillCallback(AfxFillContext* context);
  int32_t FeedMemberAsynchron(AfxFillContext* context);

 private:
  CAudioEffect* Walk(CAudioEffect* member, int32_t filter, uint32_t flags, int32_t position, bool next,
                     CAudioEffect** later, bool* earlier);
  CAudioEffect* CreateAtDefaultPosition(int32_t filter, uint32_t flags, CAudioEffect* later, bool earlier,
                                        const char* failText);
  void InstallFeed(CAudioEffect* member, int64_t start);
  void StopUserHooks();
  CAudioEffect* NthMember(int32_t filter, int32_t n);

  CMRList<CAudioEffect> m_members{false};
  std::vector<int32_t> m_defaultConfiguration;
  CAudioEffect* m_fed = nullptr;
  std::vector<uint32_t> m_chainSpec;
};
