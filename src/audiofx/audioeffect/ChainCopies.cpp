// Copies of an effect chain with its members, the transfer of another
// chain's settings member by member, and the chain's settings block (its own
// header followed by each member's block).
#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "core/log/Logger.h"

namespace {

// Takes the effect lock before the list lock and releases them in reverse; a second order anywhere
// would risk a deadlock between two threads.
class ListScope {
 public:
  explicit ListScope(CAudioEffect* chain) : m_chain(chain) {
    m_chain->LockEffect(0, true);
    m_chain->LockEffectList();
  }
  ~ListScope() {
    m_chain->UnlockEffectList();
    m_chain->UnlockEffect(0);
  }
  ListScope(const ListScope&) = delete;
  ListScope& operator=(const ListScope&) = delete;

 private:
  CAudioEffect* m_chain;
};

void CloseAll(const std::vector<CAudioEffect*>& effects) {
  for (CAudioEffect* e : effects) e->CloseEffect();
}

}  // namespace

// Takes a snapshot under the locks, so callers can add, replace or remove members while they walk
// it. The caller owes each entry a CloseEffect unless it hands the entry on to AddEffect.
std::vector<CAudioEffect*> CAudioEffChain::TakeMemberReferences() {
  ListScope lock(this);
  std::vector<CAudioEffect*> members;
  for (CAudioEffect* m = m_members.GetFirst(); m; m = m_members.GetNext()) members.push_back(m->DuplicateEffect(0));
  return members;
}

CAudioEffect* CAudioEffChain::DuplicateEffect(uint32_t flags) {
  // Flag 0x20 counts only with a backup whose tag is unset. It then becomes 0x4 for the members,
  // after the base class has already seen the flags as passed in.
  const bool copyBacked = (flags & 0x20) && m_backup && !m_backup->tag;
  CAudioEffect* result = CAudioEffect::DuplicateEffect(flags);
  if (!result || result == this) return result;
  LockEffect(3, true);
  if (copyBacked) flags |= 0x4;
  auto* copy = static_cast<CAudioEffChain*>(result);
  const std::vector<CAudioEffect*> members = TakeMemberReferences();
  for (CAudioEffect* m : members) {
    // In a chain of kind 3 members are not duplicated: values go by index into the member of the
    // same type that the copy already has, and a type the copy lacks is skipped. FindFirstEff can
    // return the chain itself, hence the comparison with copy.
    if (GetEffectKind() == 3) {
      CAudioEffect* target = copy->FindFirstEff(m->GetTypeId(), 0);
      if (target && target != copy) {
        for (int32_t i = 0; i < m->GetParameterCount(); ++i) {
          target->SetParameterValueByIndex(i, m->GetParameterValueByIndex(i), false, false);
        }
        target->SetModeFlags(m->GetModeFlags(), true);
      }
      continue;
    }
    CAudioEffect* duplicate = m->DuplicateEffect(flags);
    if (!duplicate) continue;  // left out of the copy
    // A type the copy already holds is replaced instead of being added twice. Type 1 skips the
    // search, so two such members both reach AddEffect.
    CAudioEffect* existing = duplicate->GetTypeId() != 1 ? copy->FindFirstEff(duplicate->GetTypeId(), 0x50) : nullptr;
    if (existing && existing != copy) {
      if (!copy->ReplaceEffect(existing, duplicate, true)) duplicate->CloseEffect();
    } else if (copy->AddEffect(duplicate) < 0) {
      duplicate->CloseEffect();
    }
  }
  CloseAll(members);
  UnlockEffect(3);
  return copy;
}

// Builds the wanted member list in a duplicate of source, merging in members of this chain as the
// flags ask, and swaps that list in at the end. Null is refused; source being this chain, or of a
// kind other than 2 and 3, returns 0 with nothing changed.
int32_t CAudioEffChain::CopyEffectSettings(CAudioEffect* source, uint32_t flags) {
  if (!source) return kAfxInvalidArgument;
  if (source == this) return 0;
  // Flag 0x2 wins over 0x1: 0x7 becomes 0x6.
  if ((flags & 0x3) == 0x3) flags &= ~0x1u;
  const int32_t kind = source->GetEffectKind();
  if (kind != 2 && kind != 3) return 0;
  // With 0x10 just the chain's own parameters are copied and the members stay as they are. An
  // index for which source gives no range keeps its value here.
  if (flags & 0x10) {
    source->LockEffect(0, true);
    for (int32_t i = 0; i < GetParameterCount(); ++i) {
      if (!source->GetParameterRangeByIndex(i, nullptr, nullptr, nullptr)) continue;
      SetParameterValueByIndex(i, source->GetParameterValueByIndex(i), false, false);
    }
    source->UnlockEffect(0);
    ParameterChanged(-1);
    return 0;
  }
  auto* copy = static_cast<CAudioEffChain*>(source->DuplicateEffect(0x4));
  if (!copy || copy == source) {
    if (copy) copy->CloseEffect();
    return 0;
  }
  // Members of the copy against this chain's members of the same type.
  for (CAudioEffect* m : copy->TakeMemberReferences()) {
    // An effect of kind 1 stands for another one, so type and change state are taken from its real
    // effect, or from itself if there is none.
    CAudioEffect* represented = m->GetEffectKind() == 1 ? m->GetRealEffect(false) : m;
    if (!represented) represented = m;
    CAudioEffect* r = FindFirstEff(represented->GetTypeId(), 0x40);
    if (r == this) r = nullptr;
    const bool unchanged = !represented->TestAndClearChanged(false, true);
    if (!r) {
      // This chain has no such type: 0x8 drops the member, 0x1 drops it if unchanged, and
      // otherwise this chain gains it.
      if ((flags & 0x8) || ((flags & 0x1) && unchanged)) copy->RemoveEffect(m, true);
    } else if (represented->GetEffectKind() == 3) {
      // The nested chain here takes the settings first and then replaces the duplicate in the
      // copy, so the final swap brings back r with its new settings.
      if (!(flags & 0x4)) {
        r->CopyEffectSettings(represented, flags);
        CAudioEffect* reference = r->DuplicateEffect(0);
        if (!copy->ReplaceEffect(m, reference, true)) reference->CloseEffect();
      }
    } else if ((flags & 0x1) && unchanged) {
      CAudioEffect* reference = r->DuplicateEffect(0);
      if (!copy->ReplaceEffect(m, reference, true)) reference->CloseEffect();
    }
    m->CloseEffect();
  }
  // This chain's members whose type the copy lacks.
  if (!(flags & 0x4)) {
    const std::vector<CAudioEffect*> mine = TakeMemberReferences();
    AudioEffectBackup* backup = source->GetBackupRecord();
    // The cast needs a chain, so a kept effect of another kind counts as none.
    auto* kept = backup && backup->kept && (backup->kept->GetEffectKind() == 2 || backup->kept->GetEffectKind() == 3)
                     ? static_cast<CAudioEffChain*>(backup->kept)
                     : nullptr;
    for (size_t i = 0; i < mine.size(); ++i) {
      CAudioEffect* p = mine[i];
      CAudioEffect* present = copy->FindFirstEff(p->GetTypeId(), 0x40);
      if (present && present != copy) continue;
      if (TestAndClearChanged(false, false) && kept) {
        CAudioEffect* held = kept->FindFirstEff(p->GetTypeId(), 0x40);
        if (held && held != kept) continue;
      }
      // The anchor is the nearest later member whose type the copy has. With types 7, 9, 12 here
      // and 12 in the copy, both 7 and 9 are placed relative to 12; null means that none follows.
      CAudioEffect* reference = nullptr;
      for (size_t j = i + 1; j < mine.size() && !reference; ++j) {
        CAudioEffect* r = copy->FindFirstEff(mine[j]->GetTypeId(), 0x40);
        if (r && r != copy) reference = r;
      }
      CAudioEffect* duplicate = p->DuplicateEffect(0);
      if (copy->AddEffectAtPosition(duplicate, reference, false) < 0) {
        duplicate->CloseEffect();
      }
    }
    CloseAll(mine);
  }
  // Emptied only now, because the loops above still search this chain. The references are taken
  // before the copy is closed and pass to this chain through AddEffect.
  RemoveAllEffects();
  const std::vector<CAudioEffect*> result = copy->TakeMemberReferences();
  for (CAudioEffect* m : result) {
    if (AddEffect(m) < 0) m->CloseEffect();
  }
  copy->CloseEffect();
  return 0;
}

// Two members with blocks of 10 and 6 words give 5 + 11 + 7 = 23 words, while words[4] holds 16
// because it leaves out the position words. The result points into m_chainSpec and lasts until the
// next successful save.
const uint32_t* CAudioEffChain::SaveEffectSpecToDWORDBuf(int32_t* wordCount) {
  const std::vector<CAudioEffect*> members = TakeMemberReferences();
  std::vector<uint32_t> words(5, 0);
  uint32_t sum = 0;
  bool ok = true;
  for (size_t i = 0; i < members.size() && ok; ++i) {
    int32_t n = 0;
    const uint32_t* block = members[i]->SaveEffectSpecToDWORDBuf(&n);
    if (!block || n <= 0) {
      ok = false;
      break;
    }
    words.push_back(static_cast<uint32_t>(i));
    words.insert(words.end(), block, block + n);
    sum += static_cast<uint32_t>(n);
  }
  // The blocks have been copied into words by now, and the buffers must be released while the
  // references are still held.
  for (CAudioEffect* m : members) m->FreeEffectSpecBuffer();
  CloseAll(members);
  if (!ok) {
    if (wordCount) *wordCount = 0;
    return nullptr;
  }
  words[0] = static_cast<uint32_t>(words.size());
  words[1] = static_cast<uint32_t>(GetTypeId());
  words[2] = GetModeFlags();
  words[3] = static_cast<uint32_t>(members.size());
  words[4] = sum;
  m_chainSpec = std::move(words);
  if (wordCount) *wordCount = static_cast<int32_t>(m_chainSpec.size());
  return m_chainSpec.data();
}

int32_t CAudioEffChain::LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t available) {
  if (!words) return kAfxInvalidArgument;
  if (available <= 3) return kAfxNoMemory;
  if (words[0] != static_cast<uint32_t>(available)) return kAfxInvalidArgument;
  const int64_t total = available;
  if (static_cast<int32_t>(words[1]) != GetTypeId()) return kAfxNoMemory;
  SetModeFlags(static_cast<uint16_t>(words[2]), true);
  const int64_t blocks = available > 3 ? words[3] : 0;
  int64_t at = 5;
  int64_t read = 0;
  int32_t result = 0;
  while (read < blocks && at < total) {
    // The position word, then the member's own block of words[at + 1] words.
    if (at + 2 >= total) {
      result = kAfxNoMemory;
      break;
    }
    // The length is the first word of the member's block and counts itself, so 2 is the least that
    // holds length and type. At 5 with length 10 the block is words 6 to 15 and the next position
    // word is at 16; 64-bit sums keep a huge length from wrapping.
    const int64_t length = words[at + 1];
    if (length < 2 || at + 1 + length > total) {
      result = kAfxNoMemory;
      break;
    }
    const int32_t type = static_cast<int32_t>(words[at + 2]);
    CAudioEffect* member = nullptr;
    bool created = false;
    // A chain of kind 3 loads into members it already has; other chains create a new one, which is
    // added only after its block has loaded.
    if (GetEffectKind() == 3) {
      LockEffectList();
      member = FindFirstEff(type, 0x40);
      UnlockEffectList();
      if (member == this) member = nullptr;
    } else {
      member = CreateAudioEffect(type, nullptr, 0);
      created = true;
    }
    if (!member) {
      result = kAfxNoMemory;
      break;
    }
    result = member->LoadEffectSpecFromDWORDBuf(&words[at + 1], static_cast<int32_t>(length));
    if (created) {
      if (result >= 0) {
        if (AddEffect(member) < 0) member->CloseEffect();
      } else {
        member->CloseEffect();
      }
    }
    at += 1 + length;
    ++read;
    if (result < 0) break;
  }
  // If the second of three blocks fails, read is 2 and the answer is kAfxNoMemory; if the last one
  // fails, its own code is returned. Members added before the failure stay in the chain.
  if (read < blocks) {
    TraceLog("CAudioEffChain - LoadEffectSpecFromDWORDBuf: parameter buffer corrupt\n");
    return kAfxNoMemory;
  }
  return result;
}
