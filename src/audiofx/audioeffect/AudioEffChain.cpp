/*
 * Makes an ordered list of effects behave as one effect. For asynchronous playing, data is pulled
 * from the back: UserAsynchronCalc asks the last member, whose fill callback returns to
 * FeedMemberAsynchron, which asks the member before it, until the first one draws on the chain's
 * own input. For synchronous playing, DoEffect passes one buffer through the members from front to
 * back and they change it in place. The list has a single cursor shared by loops, searches and
 * removals, so code that walks it holds the effect lock, and the list lock is taken after that
 * one. The default configuration, a list of type filters, gives members their preferred order and
 * lets a plain search create an effect that is missing.
 */
#include "audiofx/audioeffect/AudioEffChain.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "core/log/Logger.h"

namespace {

// A chain's members in order, gathered in one step of the list and asked
// after it: a member chain takes its own lock, and a member the chain feeds
// asks for the list under its own, so the list lock is never held while a
// member is asked. The chain's effect lock, held meanwhile, keeps them listed.
class MemberSnapshot {
 public:
  explicit MemberSnapshot(CMRList<CAudioEffect>& list) {
    // The predicate returns false for each member, so FindIf visits the whole list and selects
    // nothing; it serves here only as a loop that runs in one step.
    list.FindIf([this](CAudioEffect* m) {
      // The first 32 pointers go into the fixed array, so shorter chains need no heap allocation.
      // With 33 members the last one has index 32 and lands in m_many[0], which is where
      // operator[] looks for it.
      if (m_count < m_few.size()) {
        m_few[m_count] = m;
      } else {
        m_many.push_back(m);
      }
      ++m_count;
      return false;
    });
  }
  size_t size() const { return m_count; }
  // There is no range check: i must be below size(). A smaller index than 32 past the end would
  // yield null, a larger one would read outside the vector.
  CAudioEffect* operator[](size_t i) const { return i < m_few.size() ? m_few[i] : m_many[i - m_few.size()]; }

 private:
  std::array<CAudioEffect*, 32> m_few{};
  std::vector<CAudioEffect*> m_many;
  size_t m_count = 0;
};

// Holds a chain's effect lock and its list lock for a scope.
// Holds a chain's effect lock for a scope (the searches, which leave the
// cursor on the member they return).
class EffectLockScope {
 public:
  explicit EffectLockScope(CAudioEffect* chain) : m_chain(chain) { m_chain->LockEffect(0, true); }
  ~EffectLockScope() { m_chain->UnlockEffect(0); }
  EffectLockScope(const EffectLockScope&) = delete;
  EffectLockScope& operator=(const EffectLockScope&) = delete;

 private:
  CAudioEffect* m_chain;
};

class ListLock {
 public:
  explicit ListLock(CAudioEffect* chain) : m_chain(chain) {
    // The effect lock comes first and the list lock second. LockEffectList takes the effect lock
    // once more on the same thread, so that lock has to be re-entrant.
    m_chain->LockEffect(0, true);
    m_chain->LockEffectList();
  }
  ~ListLock() {
    // Releases in the reverse order of the constructor.
    m_chain->UnlockEffectList();
    m_chain->UnlockEffect(0);
  }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

 private:
  CAudioEffect* m_chain;
};

bool IsInvisible(CAudioEffect* effect) { return effect->HasPropertyFlags(AFX_PROP_INVISIBLE); }

}  // namespace

CAudioEffChain::CAudioEffChain(uint16_t modeWord, uint32_t properties) : CAudioEffect(modeWord, properties) {
  // SortToDefaultConfiguration creates its temporary chain by this same type id and casts the
  // result to CAudioEffChain.
  SetTypeId(1);
}

CAudioEffChain::~CAudioEffChain() = default;

// Counts references: with a use count of 2 the call returns 1 and leaves the members alone. Only
// the last close goes on to empty the list, and it does so before the base class closes the chain,
// while the chain can still stop its hooks and take its locks. The guard's scope ends before that
// work begins.
int32_t CAudioEffChain::CloseEffect() {
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (m_useCount > 1) return --m_useCount;
  }
  RemoveAllEffects();
  return CAudioEffect::CloseEffect();
}

int32_t CAudioEffChain::GetAggregateValue(int32_t argument) {
  ListLock lock(this);
  int32_t sum = 0;
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) sum += m->GetAggregateValue(argument);
  return sum;
}

void CAudioEffChain::LockEffectList() {
  // Effect lock before list lock, as in ListLock; UnlockEffectList undoes the two in reverse.
  LockEffect(23, true);
  m_members.Lock();
}

void CAudioEffChain::UnlockEffectList() {
  m_members.Unlock();
  UnlockEffect(24);
}

// One step of a search: the candidate `member` answers (or null), and the
// marks for a later insertion are updated.
CAudioEffect* CAudioEffChain::Walk(CAudioEffect* member, int32_t filter, uint32_t flags, int32_t position, bool next,
                                   CAudioEffect** later, bool* earlier) {
  // Notes where a missing effect would belong. With the configuration A, B, C and a search for B
  // (position 1), a member of type A sets earlier and the first member of type C becomes later. A
  // member whose type is not configured gives -1 and changes neither mark.
  if (position >= 0) {
    const int32_t q = GetDefaultPosition(member->GetTypeId());
    if (q >= 0 && q < position) *earlier = true;
    if (q > position && !*later) *later = member;
  }
  CAudioEffect* candidate = nullptr;
  // With 0x10 only the member itself is compared, through EffectTypeMatches. Without it the type
  // must be equal, and a member that differs is searched in turn, which is how effects inside
  // member chains are found.
  if (flags & 0x10) {
    if (EffectTypeMatches(member->GetTypeId(), filter)) candidate = member;
  } else if (member->GetTypeId() == filter) {
    candidate = member;
  } else {
    candidate = next ? member->FindNextEff(filter, flags) : member->FindFirstEff(filter, flags);
  }
  if (!candidate) return nullptr;
  // A candidate rejected here or by the next test counts as no match, so the caller's loop moves
  // on to the following member.
  if ((flags & 0x8) && IsInvisible(candidate)) return nullptr;
  if ((flags & 0x20) && !candidate->NeedsCalculation()) return nullptr;
  return candidate;
}

CAudioEffect* CAudioEffChain::CreateAtDefaultPosition(int32_t filter, uint32_t flags, CAudioEffect* later,
                                                      bool earlier, const char* failText) {
  CAudioEffect* created = CreateAudioEffect(filter, nullptr, 0);
  if (!created) return nullptr;
  // 0x8 excludes invisible effects, so a new one that turns out invisible is closed again and the
  // search ends without a result.
  if ((flags & 0x8) && IsInvisible(created)) {
    created->CloseEffect();
    return nullptr;
  }
  created->DuplicateEffect(0);  // held across the add
  // If a member with a higher position was seen, the new effect goes in front of it. If only
  // members with lower positions were seen, it goes to the end, and if neither was seen, to the
  // front.
  const int32_t result = AddEffectAtPosition(created, later, !later && earlier);
  if (result < 0) {
    TraceLog(failText, created->GetEffectName(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    // Depending on where the add failed, it has closed the effect once or not at all, so
    // references are dropped here until CloseEffect reports none left.
    while (created->CloseEffect() > 0) {
    }
    return nullptr;
  }
  // Drops the extra reference; the one the effect was created with now belongs to the list.
  created->CloseEffect();
  return created;
}

CAudioEffect* CAudioEffChain::FindFirstEff(int32_t filter, uint32_t flags) {
  EffectLockScope lock(this);
  int32_t position = -1;
  // Without 0x20 and 0x40, a filter found in the default configuration switches to comparison by
  // EffectTypeMatches and permits creation, so this search can change the chain. Callers that only
  // want to look pass 0x40.
  if (!(flags & 0x60)) {
    position = GetDefaultPosition(filter);
    if (position >= 0) flags |= 0x10;
  }
  CAudioEffect* later = nullptr;
  bool earlier = false;
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    // Filter 4 accepts a member of whatever type. Returning from inside the loop leaves the cursor
    // on that member, and FindNextEff continues from there.
    if (filter == 4) return m;
    if (CAudioEffect* found = Walk(m, filter, flags, position, false, &later, &earlier)) return found;
  }
  // Nothing matched. Only a filter with a place in the default configuration leads to a new
  // effect.
  if (position < 0) return nullptr;
  return CreateAtDefaultPosition(filter, flags, later, earlier,
                                 "CAudioEffChain::FindFirstEff failed to add effect %s 0x%08x\n");
}

CAudioEffect* CAudioEffChain::FindNextEff(int32_t filter, uint32_t flags) {
  EffectLockScope lock(this);
  int32_t position = -1;
  if (!(flags & 0x60)) {
    position = GetDefaultPosition(filter);
    if (position >= 0) flags |= 0x10;
  }
  CAudioEffect* later = nullptr;
  bool earlier = false;
  CAudioEffect* current = m_members.GetCurrent();
  // If the cursor stands on a member that is itself a chain (kind 2 or 3), its further matches are
  // used up first. Two matching effects inside one member chain are thus returned one after the
  // other before the outer cursor moves.
  if (current && filter != 4 && filter != 1 && !(flags & 0x10) &&
      (current->GetEffectKind() == 2 || current->GetEffectKind() == 3)) {
    CAudioEffect* inner = current->FindNextEff(filter, flags);
    if (inner && !((flags & 0x8) && IsInvisible(inner)) && !((flags & 0x20) && !inner->NeedsCalculation())) {
      return inner;
    }
  }
  // Without a current member the search starts at the front, just like FindFirstEff.
  CAudioEffect* start = current ? m_members.GetNext() : m_members.GetFirst();
  // When the next member already belongs behind the wanted position, creation is ruled out. With
  // position 1 and a next member at position 2, position becomes -1 and a fruitless search returns
  // null.
  if (start && position >= 0 && GetDefaultPosition(start->GetTypeId()) > position) position = -1;
  for (CAudioEffect* m = start; m; m = m_members.GetNext()) {
    if (filter == 4) return m;
    if (CAudioEffect* found = Walk(m, filter, flags, position, false, &later, &earlier)) return found;
  }
  if (position < 0) return nullptr;
  return CreateAtDefaultPosition(filter, flags, later, earlier,
                                 "CAudioEffChain::FindNextEff failed to add effect %s 0x%08x\n");
}

uint16_t CAudioEffChain::SetModeFlags(uint16_t word, bool notify) {
  LockEffect(25, true);
  const uint16_t result = CAudioEffect::SetModeFlags(word, notify);
  UnlockEffect(25);
  return result;
}

bool CAudioEffChain::SetEffectOn(bool on, bool own, bool remember) {
  if (own) {
    // Turning the chain itself off while it plays locally first stops local play, which also
    // reaches the members through LocalPlayStop.
    if (!on && IsEffectOn(false) && HasStateFlag(EFFECT_LOCAL_PLAYING)) LocalPlayStop();
    CAudioEffect::SetEffectOn(on, own, remember);
    return true;
  }
  ListLock lock(this);
  bool all = true;
  // Hands the switch on to the members and stops at the first one that answers false; those
  // already switched are not switched back. An empty chain answers true.
  for (CAudioEffect* m = m_members.GetFirst(); m && all; m = m_members.GetNext()) {
    all = m->SetEffectOn(on, false, remember);
  }
  return all;
}

bool CAudioEffChain::RestoreEffectOn() {
  if (m_mode & AFX_MODE_ON_REMEMBERED) CAudioEffect::RestoreEffectOn();
  {
    ListLock lock(this);
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) m->RestoreEffectOn();
  }
  return IsEffectOn(true);
}

bool CAudioEffChain::IsEffectOn(bool deep) {
  if (m_mode & AFX_MODE_OFF) return false;
  if (!deep) return true;
  ListLock lock(this);
  // A deep query needs just one member that is on, so an empty chain counts as off even when its
  // own switch is on.
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    if (m->IsEffectOn(true)) return true;
  }
  return false;
}

bool CAudioEffChain::SetEffectBypass(bool bypass, bool own, bool remember) {
  if (own) {
    CAudioEffect::SetEffectBypass(bypass, own, remember);
    return true;
  }
  ListLock lock(this);
  bool all = true;
  for (CAudioEffect* m = m_members.GetFirst(); m && all; m = m_members.GetNext()) {
    all = m->SetEffectBypass(bypass, false, remember);
  }
  return all;
}

bool CAudioEffChain::RestoreEffectBypass() {
  if (m_mode & AFX_MODE_BYPASS_REMEMBERED) CAudioEffect::RestoreEffectBypass();
  {
    ListLock lock(this);
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
      // Restores only members that have a remembered bypass state, whereas RestoreEffectOn calls
      // its members without such a test.
      if (m->TestModeBits(AFX_MODE_BYPASS_REMEMBERED)) m->RestoreEffectBypass();
    }
  }
  return IsEffectBypassed(true);
}

bool CAudioEffChain::IsEffectBypassed(bool deep) {
  // The chain's own bypass bit has no effect while AFX_PROP_NO_BYPASS is set; a deep query then
  // still depends on the members.
  if ((m_mode & AFX_MODE_BYPASS) && !(m_properties & AFX_PROP_NO_BYPASS)) return true;
  if (!deep) return false;
  ListLock lock(this);
  bool any = false;
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    // In a kind 3 chain invisible members have no say: two bypassed members and an invisible one
    // that is not bypassed still give true.
    if (GetEffectKind() == 3 && IsInvisible(m)) continue;
    if (!m->IsEffectBypassed(true)) return false;
    any = true;
  }
  // Stays false when no member was counted, so an empty chain is not reported as bypassed.
  return any;
}

bool CAudioEffChain::TestAndClearChanged(bool clear, bool deep) {
  bool changed = CAudioEffect::TestAndClearChanged(clear, false);
  if (deep) {
    ListLock lock(this);
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
      // The member call stands to the left of || on purpose: the other way round, one change found
      // would short-circuit the rest and leave their marks uncleared.
      changed = m->TestAndClearChanged(clear, deep) || changed;
    }
  }
  return changed;
}

// Both run once a block: the members are asked in one step of the list.
bool CAudioEffChain::NeedsCalculation() {
  if (m_mode & AFX_MODE_OFF) return false;
  EffectLockScope lock(this);
  const MemberSnapshot members(m_members);
  for (size_t i = 0; i < members.size(); ++i) {
    CAudioEffect* m = members[i];
    // A member that has nothing left to calculate still counts while its data buffer holds unread
    // bytes, so that remaining output is not cut off.
    if (m->NeedsCalculation() || (m->GetDataBuffer() && m->GetDataBuffer()->GetUnreadBytes() > 0)) return true;
  }
  return false;
}

bool CAudioEffChain::IsProcessingNeeded(bool flag) {
  EffectLockScope lock(this);
  return m_members.FindIf([flag](CAudioEffect* m) {
    return m->IsProcessingNeeded(flag) || (m->GetDataBuffer() && m->GetDataBuffer()->GetUnreadBytes() > 0);
  }) != nullptr;
}

void CAudioEffChain::ResetParameters() {
  {
    ListLock lock(this);
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) m->ResetParameters();
  }
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
}

int32_t CAudioEffChain::GetEffectCategory() {
  ListLock lock(this);
  int32_t sum = 0;
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    // Values are added, not combined as bits: two members that are on and answer 2 each give 4.
    // Members that are off contribute nothing.
    if (m->IsEffectOn(true)) sum += m->GetEffectCategory();
  }
  return sum;
}

// Counts matches from 0, so n = 1 is the second one. The searches run with flags 0, so a filter
// from the default configuration can add an effect to the chain even when the caller only reads a
// parameter. The caller holds the list lock, because the position between two steps lives in the
// shared cursor.
CAudioEffect* CAudioEffChain::NthMember(int32_t filter, int32_t n) {
  int32_t i = 0;
  for (CAudioEffect* m = FindFirstEff(filter, 0); m; m = FindNextEff(filter, 0), ++i) {
    if (i == n) return m;
  }
  return nullptr;
}

float CAudioEffChain::GetParameterValueById(int32_t id, int32_t filter, int32_t n) {
  // Filter 0 means the chain itself, in this method and the two that follow. Otherwise the n-th
  // matching member is asked, and a missing member gives 0, which looks the same as a real value
  // of 0.
  if (filter == 0) return CAudioEffect::GetParameterValueById(id);
  ListLock lock(this);
  CAudioEffect* member = NthMember(filter, n);
  return member ? member->GetParameterValueById(id) : 0.0f;
}

int32_t CAudioEffChain::SetParameterValueById(int32_t id, float value, int32_t filter, int32_t n) {
  if (filter == 0) return CAudioEffect::SetParameterValueById(id, value, true, false);
  ListLock lock(this);
  CAudioEffect* member = NthMember(filter, n);
  return member ? member->SetParameterValueById(id, value, true, false) : 0;
}

float CAudioEffChain::GetMemberParameterValueByIndex(int32_t index, int32_t filter, int32_t n) {
  if (filter == 0) return GetParameterValueByIndex(index);
  ListLock lock(this);
  CAudioEffect* member = NthMember(filter, n);
  return member ? member->GetParameterValueByIndex(index) : 0.0f;
}

// Members.

void CAudioEffChain::StopUserHooks() {
  // Runs before members are taken out, so user-started playing does not continue on a list that is
  // changing. Each hook is stopped only if its flag says it was started.
  if (HasStateFlag(EFFECT_USER_LOCAL_STARTED)) StopUserLocalPlay();
  if (HasStateFlag(EFFECT_USER_GLOBAL_STARTED)) StopUserGlobalPlay();
}

bool CAudioEffChain::FeedsMembers() {
  // True when the members get their input from this chain through a fill function. The offset and
  // latency modes count as well, since MakeMemberPlayInfo generally turns them into asynchronous
  // mode for the members.
  const uint32_t mode = m_playInfo.mode & AFX_PLAY_MODES;
  return (HasStateFlag(EFFECT_HAS_ASYNCH_FILL_FUNC) && mode == AFX_PLAY_ASYNCHRON) ||
         mode == AFX_PLAY_SYNCHRON_OFFSET || mode == AFX_PLAY_SYNCHRON_LATENCY;
}

// Gives the member a fill function that leads back here. The owner record of kind 5 names both
// chain and member, so the static callback can tell whose input is wanted. A negative start is
// raised to 0.
void CAudioEffChain::InstallFeed(CAudioEffect* member, int64_t start) {
  FeedOwner feed{this, member};
  AfxOwnerData owner;
  owner.kind = 5;
  owner.data = &feed;
  owner.size = sizeof feed;
  member->SetFillFunction(&owner, std::max<int64_t>(start, 0), &CAudioEffChain::ChainMemberFillCallback);
}

int32_t CAudioEffChain::AddEffectByType(int32_t typeId, CAudioEffect* reference, bool after) {
  AudioEffectOwner owner;
  // The new effect is created at the chain's sample rate.
  owner.sampleRate = GetSampleRate();
  CAudioEffect* effect = CreateAudioEffect(typeId, &owner, 0);
  if (!effect) return kAfxNoMemory;
  return AddEffectAtPosition(effect, reference, after);
}

int32_t CAudioEffChain::AddEffectAtPosition(CAudioEffect* effect, CAudioEffect* reference, bool after) {
  if (!effect) return kAfxNoMemory;
  CAudioEffect* held = nullptr;
  // Keeps the reference effect alive until the end of the method, because removing or inserting
  // members could otherwise drop its last reference. It is released after the locks.
  if (reference) held = reference->GetEffectKind() == 1 ? reference->GetRealEffect(true) : reference->DuplicateEffect(0);
  LockEffect(0, true);
  int32_t input = 0, output = 0;
  GetProperty(4, &input);
  GetProperty(5, &output);
  if (HasStateFlag(EFFECT_USER_LOCAL_STARTED)) StopUserLocalPlay();
  const int32_t kind = effect->GetEffectKind();
  // An effect that is already listed is taken out first, and the list's reference with it, so
  // adding it again moves it. A kind 2 chain skips this test for effects of kind 0 and 3.
  if (!(GetEffectKind() == 2 && (kind == 0 || kind == 3))) {
    bool member = false;
    {
      ListLock lock(this);
      member = m_members.Find(effect);
    }
    if (member) RemoveEffect(effect, true);
  }
  LockEffectList();
  bool positioned = false;
  CAudioEffect* positionMember = nullptr;
  if (reference) {
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
      if (m != reference) continue;
      const int32_t refKind = m->GetEffectKind();
      // Decides whether the reference may set the place, judged by the kinds of reference, chain
      // and new effect. If it may not, it is ignored and the effect goes to the front or the end
      // according to after.
      const bool take = (refKind == 0 && (GetEffectKind() == 2 || kind == 3)) ||
                        (refKind == 1 && GetEffectKind() == 3) || (refKind == 3 && kind != 1 && kind != 4) ||
                        (m->GetTypeId() == 150 && kind == 0);
      if (take) {
        positioned = true;
        // Insertion works behind a given member, so placing before the reference means placing
        // behind its predecessor. In A, B, C with reference B and after false, that is A, giving
        // A, new, B, C. For reference A there is no predecessor and the effect goes to the front.
        positionMember = after ? m : m_members.GetPrev();
        if (!after && positionMember == m) positionMember = nullptr;  // the reference is first
      }
      break;
    }
  }
  int32_t result = 0;
  bool inserted = false;
  // An effect of kind 4 cannot become a member; it is closed further down.
  if (kind == 4) {
    result = kAfxNoMemory;
  } else if (positioned && positionMember) {
    // InsertAfterCurrent acts on the cursor, so the cursor is first put on the chosen predecessor.
    m_members.Find(positionMember);
    m_members.InsertAfterCurrent(effect);
    inserted = true;
  } else if (after && !(positioned && !positionMember)) {
    m_members.AddLast(effect);
    inserted = true;
  } else {
    m_members.AddFirst(effect);
    inserted = true;
  }
  if (inserted) {
    // Formats from the neighbours.
    CAudioEffect* before = nullptr;
    CAudioEffect* behind = nullptr;
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
      if (m == effect) {
        behind = m_members.GetNext();
        break;
      }
      before = m;
    }
    // The effect takes over the formats of its neighbours: its input is what the member before
    // delivers and its output what the member behind expects. At either end of the list the
    // chain's own format is used instead.
    effect->SetProperty(4, before ? before->GetOutputFormat() : input);
    effect->SetProperty(5, behind ? behind->GetInputFormat() : output);
    if (kind != 1) {
      // A chain that is already playing brings the newcomer to the same state: global start first,
      // then the feed, then local start. The mode tested below is read from the effect after its
      // global start.
      if (HasStateFlag(EFFECT_GLOBAL_PLAYING)) {
        AudioPlayInfo member;
        if (MakeMemberPlayInfo(&member, nullptr) == 0) effect->GlobalPlayStart(&member);
      }
      if (HasStateFlag(EFFECT_LOCAL_PLAYING)) {
        const uint32_t mode = effect->GetPlayInfo().mode & AFX_PLAY_MODES;
        if (mode == AFX_PLAY_ASYNCHRON && FeedsMembers()) {
          InstallFeed(effect, 0);
        } else if (mode != AFX_PLAY_ASYNCHRON && mode != AFX_PLAY_SYNCHRON && mode != AFX_PLAY_SYNCHRON_OFFSET &&
                   mode != AFX_PLAY_SYNCHRON_LATENCY) {
          TraceLog("CAudioEffChain::AddEffectAtPosition error: wrong play mode of sub effect\n");
        }
        result = effect->LocalPlayStart(0);
      }
    }
  }
  UnlockEffectList();
  if (result < 0) {
    // An effect that was listed but could not start is taken out without being closed; one that
    // was never listed is closed here.
    if (inserted) {
      RemoveEffect(effect, false);
    } else {
      effect->CloseEffect();
    }
  }
  UnlockEffect(0);
  if (held) held->CloseEffect();
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
  return result;
}

int32_t CAudioEffChain::RemoveEffect(CAudioEffect* effect, bool close) {
  if (!effect) return kAfxInvalidRange;
  LockEffect(0, true);
  LockEffectList();
  // The cursor is tried first, which saves a search when the caller has just found the effect.
  const bool found = m_members.GetCurrent() == effect || m_members.Find(effect);
  if (!found) {
    UnlockEffectList();
    UnlockEffect(0);
    return kAfxNotInChain;
  }
  StopUserHooks();
  // RemoveCurrent removes whatever the cursor is on, so the cursor is set again after the hooks
  // have been stopped.
  m_members.Find(effect);
  m_members.RemoveCurrent();
  if (effect == m_fed) {
    TraceLog("CAudioEffChain::RemoveEffect warning: an effect is going to be removed during the calculation "
             "process\n");
    // m_fed names the member whose request is being served; it must not go on pointing to an
    // effect that has left the chain.
    m_fed = nullptr;
  }
  UnlockEffectList();
  // With close false the list's reference passes to the caller, which SortToDefaultConfiguration
  // uses to move members. The list lock is already released, so closing the effect does not run
  // under it.
  if (close) effect->CloseEffect();
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
  UnlockEffect(0);
  return 0;
}

int32_t CAudioEffChain::RemoveAllEffects() {
  LockEffect(0, true);
  StopUserHooks();
  for (;;) {
    // Takes out one member at a time and holds this scope's list lock only for the removal, so
    // CloseEffect runs after it is released.
    CAudioEffect* first = nullptr;
    {
      ListLock lock(this);
      first = m_members.RemoveFirst();
    }
    if (!first) break;
    if (first == m_fed) m_fed = nullptr;
    first->CloseEffect();
  }
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
  UnlockEffect(0);
  return 0;
}

int32_t CAudioEffChain::GetEffectCount() {
  ListLock lock(this);
  return m_members.GetCount();
}

CAudioEffect* CAudioEffChain::ReplaceEffect(CAudioEffect* old, CAudioEffect* replacement, bool closeOld) {
  if (!old || !replacement) return nullptr;
  ListLock lock(this);
  if (HasStateFlag(EFFECT_USER_LOCAL_STARTED)) StopUserLocalPlay();
  CAudioEffect* result = nullptr;
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    if (m != old) {
      // While the wanted effect has not been found, member chains of kind 2 are looked through,
      // and the one that contains it performs the replacement. 0x40 keeps these searches from
      // creating anything.
      if (m->GetEffectKind() == 2) {
        auto* inner = static_cast<CAudioEffChain*>(m);
        bool contains = false;
        for (CAudioEffect* e = inner->FindFirstEff(old->GetTypeId(), 0x40); e && !contains;
             e = inner->FindNextEff(old->GetTypeId(), 0x40)) {
          contains = e == old;
        }
        if (contains && (result = inner->ReplaceEffect(old, replacement, closeOld))) break;
      }
      continue;
    }
    result = replacement;
    // The replacement is brought into the chain's playing state before it enters the list, so a
    // calculation does not meet a member that has not been started.
    if (HasStateFlag(EFFECT_GLOBAL_PLAYING) && replacement->GetEffectKind() != 1 &&
        !replacement->HasStateFlag(EFFECT_GLOBAL_PLAYING)) {
      AudioPlayInfo member;
      if (MakeMemberPlayInfo(&member, nullptr) == 0) replacement->GlobalPlayStart(&member);
    }
    if (HasStateFlag(EFFECT_LOCAL_PLAYING) && !replacement->HasStateFlag(EFFECT_LOCAL_PLAYING)) {
      if (FeedsMembers()) InstallFeed(replacement, 0);
      // The neighbours stay the same, so the old effect's formats are simply carried over.
      replacement->SetProperty(4, old->GetInputFormat());
      replacement->SetProperty(5, old->GetOutputFormat());
      replacement->LocalPlayStart(0);
    }
    // Overwrites the list entry under the cursor, which the loop has left on the old effect. With
    // closeOld false, the old effect's reference remains with the caller.
    m_members.SetCurrent(replacement);
    if (old == m_fed) m_fed = nullptr;
    if (closeOld) {
      if (old->HasStateFlag(EFFECT_LOCAL_PLAYING)) old->LocalPlayStop();
      old->CloseEffect();
    }
    break;
  }
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
  return result;
}

CAudioEffect* CAudioEffChain::ReplaceEffectByType(CAudioEffect* old, int32_t typeId, bool closeOld) {
  if (!old) return nullptr;
  CAudioEffect* replacement = CreateAudioEffect(typeId, nullptr, 0);
  if (!replacement) return nullptr;
  CAudioEffect* result = ReplaceEffect(old, replacement, closeOld);
  // Without a result the replacement did not enter a list, so the reference created here has to be
  // dropped.
  if (!result) replacement->CloseEffect();
  return result;
}

CAudioEffect* CAudioEffChain::ReplaceEffectAt(int32_t position, int32_t typeId, bool closeOld) {
  LockEffect(0, true);
  CAudioEffect* at = nullptr;
  {
    ListLock lock(this);
    at = m_members.GetFirst();
    // Counts from 0: position 2 takes two steps from the first member. A position past the end
    // gives null and no replacement, and a negative one ends up at the first member.
    for (int32_t i = 0; at && i < position; ++i) at = m_members.GetNext();
  }
  // The list lock is released by now, but the effect lock is still held, so the member found
  // cannot leave the chain before it is replaced.
  CAudioEffect* result = at ? ReplaceEffectByType(at, typeId, closeOld) : nullptr;
  UnlockEffect(0);
  return result;
}

namespace {

bool IsUnusedSingle(CAudioEffect* effect) {
  // An effect that is on returns here, before the two calls that can clear its marks.
  if (effect->IsEffectOn(false)) return false;
  if (!effect->TestAndClearReset(true)) return false;
  return !effect->TestAndClearChanged(true, true);
}

}  // namespace

int32_t CAudioEffChain::RemoveEffectsNotInConfiguration(const int32_t* filters, int32_t count) {
  std::vector<int32_t> list;
  // Without a usable list the chain's own default configuration applies. If that is empty too,
  // nothing is removed and the result is 0.
  if (filters && count > 0) {
    list.assign(filters, filters + count);
  } else {
    list = m_defaultConfiguration;
  }
  if (list.empty()) return 0;
  // Removal moves the cursor, so members are only collected during the walk and removed after it.
  std::vector<CAudioEffect*> collected;
  {
    ListLock lock(this);
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
      const int32_t type = m->GetTypeId();
      const bool named = std::find(list.begin(), list.end(), type) != list.end();
      bool remove = false;
      switch (m->GetEffectKind()) {
        case 0: {
          // A trial creation shows whether this type can be made at all. If it cannot, the member
          // goes, even if a filter names it.
          CAudioEffect* trial = CreateAudioEffect(type, nullptr, 0);
          if (trial) trial->CloseEffect();
          remove = !trial || std::none_of(list.begin(), list.end(),
                                          [type](int32_t filter) { return EffectTypeMatches(type, filter); });
          break;
        }
        case 2:
          if (!named) {
            auto* inner = static_cast<CAudioEffChain*>(m);
            // A member chain that is not named is cleaned up from within, by its own configuration
            // if it has one and otherwise by this list. The chain itself is removed only if that
            // leaves it empty.
            inner->RemoveEffectsNotInConfiguration(inner->m_defaultConfiguration.empty() ? list.data() : nullptr,
                                                   inner->m_defaultConfiguration.empty()
                                                       ? static_cast<int32_t>(list.size())
                                                       : 0);
            remove = inner->GetEffectCount() == 0;
          }
          break;
        case 3:
          remove = !named;
          break;
        default:
          remove = true;
      }
      if (remove) collected.push_back(m);
    }
  }
  for (CAudioEffect* m : collected) RemoveEffect(m, true);
  // Counts this chain's own members only; what was removed inside member chains is not included.
  return static_cast<int32_t>(collected.size());
}

int32_t CAudioEffChain::RemoveUnusedEffects() {
  std::vector<CAudioEffect*> collected;
  {
    ListLock lock(this);
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
      bool remove = false;
      switch (m->GetEffectKind()) {
        case 0:
          remove = IsUnusedSingle(m);
          break;
        case 2: {
          auto* inner = static_cast<CAudioEffChain*>(m);
          // The result is the number of effects left, so 0 means the member chain has become empty
          // and can go as well.
          remove = inner->RemoveUnusedEffects() == 0;
          break;
        }
        case 3: {
          auto* inner = static_cast<CAudioEffChain*>(m);
          // A kind 3 chain goes only as a whole: a single member in use keeps it, and an empty one
          // is removed. Filter 4 with 0x40 lists its members without creating one.
          remove = true;
          inner->LockEffectList();
          for (CAudioEffect* e = inner->FindFirstEff(4, 0x40); e && remove; e = inner->FindNextEff(4, 0x40)) {
            remove = IsUnusedSingle(e);
          }
          inner->UnlockEffectList();
          break;
        }
        default:
          remove = true;
      }
      if (remove) collected.push_back(m);
    }
  }
  for (CAudioEffect* m : collected) RemoveEffect(m, true);
  return GetEffectCount();
}

// The default configuration.

int32_t CAudioEffChain::SetDefaultConfiguration(const int32_t* filters, int32_t count) {
  // The old configuration is dropped before the arguments are checked, so a null or empty list
  // leaves none in place and returns kAfxInvalidRange.
  m_defaultConfiguration.clear();
  if (!filters || count <= 0) return kAfxInvalidRange;
  m_defaultConfiguration.assign(filters, filters + count);
  return 0;
}

int32_t CAudioEffChain::GetDefaultConfiguration(int32_t* buffer, int32_t capacity) {
  const int32_t length = static_cast<int32_t>(m_defaultConfiguration.size());
  if (buffer && length > 0) {
    // Copies no more than fits but returns the full length: 5 filters and a capacity of 3 copy 3
    // and return 5. A null buffer can be used to ask for the length.
    std::copy_n(m_defaultConfiguration.begin(), std::min(capacity, length), buffer);
  }
  return length;
}

int32_t CAudioEffChain::GetDefaultPosition(int32_t typeId) {
  for (size_t i = 0; i < m_defaultConfiguration.size(); ++i) {
    // The first matching filter decides, and its index serves as the sort rank. -1 means the type
    // has no place in the configuration.
    if (EffectTypeMatches(typeId, m_defaultConfiguration[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CAudioEffChain::SortToDefaultConfiguration(bool sendRemoved, CAudioEffChain* target) {
  if (m_defaultConfiguration.empty()) return kAfxInvalidRange;
  if (sendRemoved && target && target->GetEffectCount() > 0) {
    TraceLog("CAudioEffChain::SortToDefaultConfiguration warning: target chain for removed effects is not empty\n");
  }
  {
    ListLock lock(this);
    // Walks members and filters side by side and lets filters be skipped. With filters A, B, C,
    // the members A, C are in order; for C, A the index is 3 after C and nothing is left for A.
    // Each match uses up its filter, so two members on one filter count as unordered.
    size_t i = 0;
    bool ordered = true;
    for (CAudioEffect* m = m_members.GetFirst(); m && ordered; m = m_members.GetNext()) {
      while (i < m_defaultConfiguration.size() && !EffectTypeMatches(m->GetTypeId(), m_defaultConfiguration[i])) ++i;
      if (i == m_defaultConfiguration.size()) {
        ordered = false;
      } else {
        ++i;
      }
    }
    if (ordered) return 0;
  }
  ListLock lock(this);
  auto* sorted = static_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
  if (!sorted) return kAfxNotInChain;
  // Moves one match per filter into a temporary chain, in configuration order. 0x50 compares the
  // members themselves and creates nothing. RemoveEffect with close false hands the reference over
  // to the temporary chain.
  for (int32_t filter : m_defaultConfiguration) {
    if (CAudioEffect* m = FindFirstEff(filter, 0x50)) {
      RemoveEffect(m, false);
      sorted->AddEffect(m);
    }
  }
  // What remains fits no filter or is a further match. It follows the sorted members, goes to the
  // target chain, or is closed when removed effects are to be sent but no target is given.
  while (CAudioEffect* m = m_members.GetFirst()) {
    RemoveEffect(m, false);
    if (!sendRemoved) {
      sorted->AddEffect(m);
    } else if (target) {
      target->AddEffect(m);
    } else {
      m->CloseEffect();
    }
  }
  for (CAudioEffect* m = sorted->FindFirstEff(4, 0x40); m; m = sorted->FindNextEff(4, 0x40)) {
    // Each member gets a second reference before it returns to this chain, because closing the
    // temporary chain drops the first.
    AddEffect(m->DuplicateEffect(0));
  }
  sorted->CloseEffect();
  // Puts the cursor back on the first member.
  FindFirstEff(4, 0x40);
  return 6;
}

// Playing.

int32_t CAudioEffChain::MakeMemberPlayInfo(AudioPlayInfo* out, const AudioPlayInfo* info) {
  if (!out) return kAfxInvalidRange;
  *out = info ? *info : m_playInfo;
  // Clears the bits of value 2, 4 and 8 and keeps the others, so 0x1F becomes 0x11. Without info
  // the copy comes from the chain's own play info, which serves members that join while it plays.
  out->mode &= ~0xEu;
  if (out->mode & (AFX_PLAY_SYNCHRON_OFFSET | AFX_PLAY_SYNCHRON_LATENCY)) {
    // The offset and latency modes cannot be combined with the plain asynchronous or synchronous
    // mode.
    if (out->mode & (AFX_PLAY_ASYNCHRON | AFX_PLAY_SYNCHRON)) return kAfxInvalidPlayMode;
    // Members are fed by the chain, so for them these modes become asynchronous. Only latency mode
    // with AFX_PLAY_FILL_INPUT stays as it is, since there DoEffect fills the buffer and runs the
    // members in place.
    if (!((out->mode & AFX_PLAY_SYNCHRON_LATENCY) && (out->mode & AFX_PLAY_FILL_INPUT))) {
      out->mode = (out->mode & ~(AFX_PLAY_SYNCHRON_OFFSET | AFX_PLAY_SYNCHRON_LATENCY)) | AFX_PLAY_ASYNCHRON;
    }
  }
  return 0;
}

int32_t CAudioEffChain::GlobalPlayStart(AudioPlayInfo* info) {
  ListLock lock(this);
  AudioPlayInfo member;
  int32_t result = 0;
  if (info) result = MakeMemberPlayInfo(&member, info);
  if (result == 0) {
    // Members start before the chain itself, and the first failure ends the loop.
    for (CAudioEffect* m = m_members.GetFirst(); m && result == 0; m = m_members.GetNext()) {
      result = m->GlobalPlayStart(info ? &member : nullptr);
    }
  }
  if (result == 0) result = CAudioEffect::GlobalPlayStart(info);
  if (result != 0) {
    // Undoes a partial start. The flag test leaves out members that the loop did not reach.
    for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
      if (m->HasStateFlag(EFFECT_GLOBAL_PLAYING)) m->GlobalPlayStop();
    }
    CAudioEffect::GlobalPlayStop();
  }
  return result;
}

int32_t CAudioEffChain::GlobalPlayStop() {
  ListLock lock(this);
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    if (m->HasStateFlag(EFFECT_GLOBAL_PLAYING)) m->GlobalPlayStop();
  }
  return CAudioEffect::GlobalPlayStop();
}

int32_t CAudioEffChain::LocalPlayStart(uint32_t flags) {
  int32_t result = CAudioEffect::LocalPlayStart(flags);
  ListLock lock(this);
  const bool feeds = FeedsMembers();
  // Carries the format along the chain: each member's input is the output format the one before it
  // settled on.
  int32_t format = GetInputFormat();
  CAudioEffect* failed = nullptr;
  for (CAudioEffect* m = m_members.GetFirst(); m && result == 0; m = m_members.GetNext()) {
    const bool last = m == m_members.GetLast();
    // Puts the cursor back on m after GetLast, so that the loop's GetNext continues from the right
    // place.
    m_members.Find(m);
    // A feeding chain lets members choose their output from their input, except the last, which
    // must deliver the chain's output format. Without feeding, the members share one buffer, so
    // input and output format are the same.
    const int32_t output = feeds ? (last ? GetOutputFormat() : m->GetCalcFormat(format)) : format;
    m->SetProperty(4, format);
    m->SetProperty(5, output);
    // The feed must be in place before the member starts.
    if (feeds) InstallFeed(m, m_fillStart);
    result = m->LocalPlayStart(flags);
    if (result != 0) failed = m;
    format = m->GetOutputFormat();
  }
  if (result != 0) {
    // Stops the members before the failed one, walking backwards. If the base class failed, no
    // member was started and failed is null.
    if (failed) {
      m_members.Find(failed);
      for (CAudioEffect* m = m_members.GetPrev(); m; m = m_members.GetPrev()) m->LocalPlayStop();
    }
    CAudioEffect::LocalPlayStop();
  }
  return result;
}

int32_t CAudioEffChain::LocalPlayStop() {
  ListLock lock(this);
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    if (m->HasStateFlag(EFFECT_LOCAL_PLAYING)) m->LocalPlayStop();
  }
  return CAudioEffect::LocalPlayStop();
}

int32_t CAudioEffChain::DoEffect(uint8_t* data, int32_t length, int32_t block, AfxOwnerData* owner,
                                 AudioChannelList* channels) {
  LockEffect(8, true);
  const uint32_t mode = m_playInfo.mode & AFX_PLAY_MODES;
  // Only a kind 2 chain in a synchronous mode runs its members in place; other cases are left to
  // the base class. Lock 8 is taken by hand in this method, so each return needs its own unlock.
  if (GetEffectKind() != 2 ||
      (mode != AFX_PLAY_SYNCHRON && mode != AFX_PLAY_SYNCHRON_OFFSET && mode != AFX_PLAY_SYNCHRON_LATENCY)) {
    const int32_t result = CAudioEffect::DoEffect(data, length, block, owner, channels);
    UnlockEffect(8);
    return result;
  }
  int32_t result = 0;
  if (m_playInfo.mode & AFX_PLAY_FILL_INPUT) {
    if (!HasStateFlag(EFFECT_HAS_ASYNCH_FILL_FUNC)) {
      UnlockEffect(8);
      return kAfxWrongState;
    }
    if (owner) {
      // The caller's owner data stands in for the stored one only while the input is pulled, and
      // is put back even when the pull fails.
      AfxOwnerData* saved = m_ownerData;
      m_ownerData = owner;
      result = PullInput(data, length, channels);
      m_ownerData = saved;
      if (result < 0) {
        UnlockEffect(8);
        return result;
      }
    } else if (!m_ownerData) {
      TraceLog("CAudioEffChain::DoEffect (%s) error: owner data missing\n", GetEffectName());
      UnlockEffect(8);
      return kAfxNotInitialised;
    }
  }
  LockEffectList();
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    const int32_t type = m->GetTypeId();
    // Leaves out members that are off or bypassed, and types 141 to 168 inclusive, which are not
    // run on this in-place path.
    if (!m->IsEffectOn(true) || m->IsEffectBypassed(true) || (type >= 141 && type <= 168)) continue;
    m->DoEffect(data, length, block, owner, channels);
  }
  UnlockEffectList();
  UnlockEffect(8);
  return result;
}

int32_t CAudioEffChain::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  ListLock lock(this);
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) {
    if (m->TestModeBits(AFX_MODE_BYPASS | AFX_MODE_OFF)) continue;
    m->DoEffect(buffer, length, -1, nullptr, nullptr);
  }
  return 0;
}

int32_t CAudioEffChain::UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* tempo,
                                          AudioChannelList* channels) {
  const int32_t check = CheckCalcArguments(destination, length, channels);
  if (check < 0) return check;
  CAudioEffect* last = nullptr;
  {
    EffectLockScope lock(this);
    if (tempo) *tempo = AfxTempoRecord{};
    // The tempo, pitch and resample effects that calculate, also inside
    // member chains.
    auto addTempo = [tempo](CAudioEffect* m) {
      float minimum = 0, maximum = 0;
      // Counts only effects whose parameter 0 has a real range. Factors multiply, so members with
      // 2.0 and 1.5 raise the record's factor threefold. Parameter 17 acts as a switch that is on
      // above 0.5.
      if (tempo && m->GetParameterRangeByIndex(0, &minimum, &maximum, nullptr) && maximum > minimum) {
        tempo->factor *= m->GetParameterValueById(0);
        if (m->GetParameterValueById(17) > 0.5f) tempo->flag = 1;
      }
    };
    const MemberSnapshot members(m_members);
    for (size_t i = 0; i < members.size(); ++i) {
      CAudioEffect* m = members[i];
      // After the loop this is the last member, where pulling begins.
      last = m;
      const int32_t kind = m->GetEffectKind();
      if (kind == 2 || kind == 3) {
        // 0x20 restricts the search to effects that need calculation and also keeps it from
        // creating any.
        for (CAudioEffect* e = m->FindFirstEff(140, 0x20); e; e = m->FindNextEff(140, 0x20)) addTempo(e);
      } else if (EffectTypeMatches(m->GetTypeId(), 140) && m->NeedsCalculation()) {
        addTempo(m);
      }
    }
  }
  if (last && IsEffectOn(false)) {
    const bool wasBypassed = last->IsEffectBypassed(false);
    // A bypassed chain imposes its bypass on the member it asks, and FeedMemberAsynchron does the
    // same one member further forward. It is withdrawn after the call, but only if it was imposed
    // here, so a member's own bypass survives.
    const bool imposed = IsEffectBypassed(false) && !wasBypassed;
    if (imposed) last->SetEffectBypass(true, true, false);
    int32_t result;
    if (last->GetOutputFormat() == GetOutputFormat()) {
      result = last->DoAsynchronEffect(destination, length, m_ownerData, channels);
    } else {
      // The request is made in the last member's format, so its length is converted first and the
      // delivered data is then converted in place to the chain's format.
      const int32_t converted = ConvertLength(length, last->GetOutputFormat(), GetOutputFormat());
      if (converted < 1) {
        result = kAfxNoMemory;
      } else {
        result = last->DoAsynchronEffect(destination, converted, m_ownerData, nullptr);
        if (result >= 0) ConvertInPlace(destination, length, last->GetOutputFormat(), GetOutputFormat());
      }
    }
    if (imposed) last->SetEffectBypass(false, true, false);
    return result;
  }
  // With no members, or with the chain switched off, the input goes straight to the output, with
  // only its format converted.
  const int32_t converted = ConvertLength(length, GetInputFormat(), GetOutputFormat());
  if (converted < 1) return kAfxNoMemory;
  const int32_t result = PullInput(destination, converted, nullptr);
  if (result >= 0) ConvertInPlace(destination, length, GetInputFormat(), GetOutputFormat());
  return result;
}

int32_t CAudioEffChain::ChainMemberFillCallback(AfxFillContext* context) {
  if (!context || !context->owner) return kAfxInvalidArgument;
  // The kind is checked before the data pointer is cast, because only a record of kind 5 carries a
  // FeedOwner.
  if (context->owner->kind != 5) return kAfxInvalidRange;
  const auto* feed = static_cast<const FeedOwner*>(context->owner->data);
  if (!feed || !feed->chain) return kAfxNotInChain;
  return feed->chain->FeedMemberAsynchron(context);
}

int32_t CAudioEffChain::FeedMemberAsynchron(AfxFillContext* context) {
  const auto* feed = static_cast<const FeedOwner*>(context->owner->data);
  CAudioEffect* requester = feed->member;
  // Passes the requested position on to the chain's own fill context, so the source of the input
  // sees it too.
  if (m_fillContext) m_fillContext->requestPosition = context->requestPosition;
  const bool passThrough = (context->flags & 0x4) != 0;
  int32_t result;
  if (context->buffer && context->length > 0) {
    CAudioEffect* before = nullptr;
    bool found = false;
    {
      EffectLockScope lock(this);
      before = m_members.FindPrevious(requester, &found);
      // The first request of a pull decides the pass-through flag. With members A, B, C, a flagged
      // request from C sets m_fed to C; the requests B and A make meanwhile find it set and leave
      // the flag alone. It is cleared when C's request ends.
      if (!m_fed) {
        if (passThrough) {
          m_fed = requester;
          if (m_fillContext) m_fillContext->flags |= 0x4;
        } else if (m_fillContext) {
          m_fillContext->flags &= ~0x4u;
        }
      }
    }
    // The lock scope has ended, so the pull runs without it. A requester with no member before it,
    // or one no longer listed, gets the chain's own input.
    if (found && before) {
      const bool imposed = IsEffectBypassed(false) && !before->IsEffectBypassed(false);
      if (imposed) before->SetEffectBypass(true, true, false);
      result = before->DoAsynchronEffect(context->buffer, context->length, m_ownerData, nullptr);
      if (imposed) before->SetEffectBypass(false, true, false);
    } else {
      result = PullInput(context->buffer, context->length, nullptr);
    }
  } else if (!context->buffer && context->length == 0 && m_fillContext && m_fillContext->callback) {
    // A null buffer with length 0 carries no request for data. It is passed to the chain's own
    // fill callback with the chain's input format, and the result is 0 whatever the callback
    // returns.
    m_fillContext->inputFormat = GetInputFormat();
    m_fillContext->buffer = nullptr;
    m_fillContext->length = 0;
    if (passThrough) m_fillContext->flags |= 0x4;
    m_fillContext->callback(m_fillContext);
    result = 0;
  } else {
    result = kAfxInvalidRange;
  }
  if (passThrough && m_fillContext) {
    // Markers are moved and the source is cleared, so a later request does not receive the same
    // ones again.
    context->markers = std::move(m_fillContext->markers);
    m_fillContext->markers.clear();
    context->positionCount = m_fillContext->positionCount;
  } else {
    context->markers.clear();
  }
  if (requester == m_fed) {
    m_fed = nullptr;
    if (m_fillContext) m_fillContext->flags &= ~0x4u;
  }
  return result;
}
