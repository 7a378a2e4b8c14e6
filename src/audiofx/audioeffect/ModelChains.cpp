/*
 * Keeps a pair of effect chains for a movie and for a play list object, builds them from rows of
 * effect type ids, and renders an object's source audio through its chains into tracks. Movie
 * chains live in a table keyed by the movie, object chains in the object itself, and both arrays
 * own their chains. Pointers are swapped under the audio playback lock, while the setters close
 * the old chain after leaving it. RenderObjectIntoTrack starts the chains and pulls blocks from
 * RenderObjectBlock, which fills a buffer and passes it through each chain. ResetObjectAfterApply
 * then drops the chains but carries the tempo factors over.
 */
#include "audiofx/audioeffect/ModelChains.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/output/AudioEngine.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "core/log/Logger.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "model/edit/OfflineProcessing.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// The record owns the array and its chains. Null with count 0 is a valid state: it holds before
// the first InitMasterAudioFX and again after FreeMasterAudioFX, which leaves the record in the
// table.
struct MasterChains {
  CAudioEffect** chains = nullptr;
  int32_t count = 0;
};

// Each movie's record, kept here by the movie. The attachment kind only says
// whether movies have master chains (its create and free run them); its id
// is new each time the chain services are installed again, so a record kept
// under it would be lost to the movie's free after a reinstall.
struct MasterTable {
  // Guards the map only. The chains and count inside a record are exchanged under the audio
  // playback lock instead.
  std::mutex lock;
  std::unordered_map<const ProjektInfo*, MasterChains*> records;
};
MasterTable& Masters() {
  static MasterTable table;
  return table;
}

AttachmentId MasterKind() { return FindAttachmentKind<ProjektInfo>(kMasterAudioEffectsAttachment); }

// A new record only while the kind is installed: a movie freed without it
// would never free the record.
MasterChains* MasterRecord(ProjektInfo* projekt, bool create) {
  if (!projekt) return nullptr;
  // Asked before the table lock is taken, so the attachment lookup doesn't run while it is held.
  // For a plain lookup the kind doesn't matter: an existing record is found even when the kind is
  // no longer installed.
  const bool installed = !create || MasterKind() >= 0;
  MasterTable& table = Masters();
  std::lock_guard<std::mutex> hold(table.lock);
  auto it = table.records.find(projekt);
  if (it != table.records.end()) return it->second;
  if (!create || !installed) return nullptr;
  auto* record = new MasterChains;
  table.records.emplace(projekt, record);
  return record;
}

// One slot for each of the two rows. The array comes from new[] because CloseEffectArray releases
// it with delete[].
CAudioEffect** NewArray() {
  auto** array = new CAudioEffect*[2];
  array[0] = array[1] = nullptr;
  return array;
}

CAudioEffect* ChainOfRow(const int32_t* row) {
  return CreateEffectChainFromTypes(row, ChainRowLength(row), nullptr);
}

// Stands in for a type that has no maker of its own, so a chain row can name it and still be
// built. The effect keeps the type id it was asked for.
CAudioEffect* PlaceholderMaker(int32_t typeId, const AudioEffectOwner*) { return new CNULLEffect(typeId); }

// Guards the casts to CAudioEffChain below: a slot may also hold a plain effect, as
// InitObjectAudioFX puts there for an empty type list.
bool IsChainKind(CAudioEffect* effect) { return effect && effect->GetEffectKind() == 2; }

// The chain's members by the row: made where missing, sorted, the others
// removed; true when the sort changed anything.
bool ValidateChain(CAudioEffect* effect, const int32_t* row) {
  if (!IsChainKind(effect)) return false;
  auto* chain = static_cast<CAudioEffChain*>(effect);
  const int32_t n = ChainRowLength(row);
  // The row is lent to the chain only for this pass and taken back below. Lookup and sort both run
  // while it is set.
  chain->SetDefaultConfiguration(row, n);
  // The result is dropped on purpose: the call is made for the member it adds when the type is
  // missing. This has to come before the sort, which then puts new and old members in row order.
  for (int32_t i = 0; i < n; ++i) chain->FindFirstEff(row[i], 0);
  const bool changed = chain->SortToDefaultConfiguration(true, nullptr) == 6;
  chain->SetDefaultConfiguration(nullptr, 0);
  return changed;
}

// Atomic, so these three can be set on one thread and read on another without a lock.
std::atomic<bool> g_processingActive{false};
std::atomic<bool> g_applyInProgress{false};
std::atomic<double> g_tempoCompensation{1.0};

}  // namespace

int32_t ChainRowLength(const int32_t* row) {
  // A row ends at its first zero or at kChainRowSize, so a full row needs no terminator. A row of
  // 101, 80, 0 has length 2; a null row has length 0.
  int32_t n = 0;
  while (row && n < kChainRowSize && row[n] != 0) ++n;
  return n;
}

void InstallChainRowPlaceholders() {
  for (const auto* rows : {kMasterChainRows, kObjectChainRows}) {
    for (int32_t r = 0; r < 2; ++r) {
      for (int32_t i = 0; i < ChainRowLength(rows[r]); ++i) {
        // A type registered earlier keeps its real maker. The check also covers a type that stands
        // in several rows: the first pass registers it and later ones skip it.
        if (!IsAudioEffectTypeRegistered(rows[r][i])) {
          RegisterAudioEffectType(rows[r][i], {&PlaceholderMaker, kPresetNone, false, nullptr});
        }
      }
    }
  }
}

// Hands out the live array, not a copy; it stays owned by the record and is deleted by
// FreeMasterAudioFX and DropMasterAudioFX. The count is zeroed first, so a null result comes with
// a count of 0.
CAudioEffect** GetMasterChainArray(ProjektInfo* projekt, int32_t* count) {
  if (count) *count = 0;
  MasterChains* record = MasterRecord(projekt, false);
  if (!record || !record->chains || record->count <= 0) return nullptr;
  if (count) *count = record->count;
  return record->chains;
}

// Same contract as GetMasterChainArray, with the array held by the object: a borrowed pointer, or
// null with a count of 0.
CAudioEffect** GetObjectChainArray(PlayListEntry* object, int32_t* count) {
  if (count) *count = 0;
  if (!object || !object->ple_AudioFXChains || object->ple_AudioFXChainCount <= 0) return nullptr;
  if (count) *count = object->ple_AudioFXChainCount;
  return static_cast<CAudioEffect**>(object->ple_AudioFXChains);
}

CAudioEffect* GetMasterChain(ProjektInfo* projekt, int32_t index) {
  int32_t count = 0;
  CAudioEffect** array = GetMasterChainArray(projekt, &count);
  return array && index >= 0 && index < count ? array[index] : nullptr;
}

CAudioEffect* GetObjectChain(PlayListEntry* object, int32_t index) {
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  return array && index >= 0 && index < count ? array[index] : nullptr;
}

// Takes over the chain in every case: when there is no slot for it, it is closed here, so the
// caller must not use or close it afterwards. A null chain empties the slot. The chain passed in
// must not be the one already in the slot, since the old pointer is closed after the swap.
void SetMasterChain(ProjektInfo* projekt, int32_t index, CAudioEffect* chain) {
  MasterChains* record = MasterRecord(projekt, false);
  if (!record || !record->chains || index < 0 || index >= record->count) {
    if (chain) chain->CloseEffect();
    return;
  }
  EnterAudioPlaybackLock();
  CAudioEffect* old = record->chains[index];
  record->chains[index] = chain;
  LeaveAudioPlaybackLock();
  // Closed after the lock is released, so playback doesn't wait for the old chain to be torn down.
  // By then the slot already shows the new one.
  if (old) old->CloseEffect();
}

// Follows SetMasterChain: the object owns the chain from here on, and a chain without a valid slot
// is closed at once.
void SetObjectChain(PlayListEntry* object, int32_t index, CAudioEffect* chain) {
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  if (!array || index < 0 || index >= count) {
    if (chain) chain->CloseEffect();
    return;
  }
  EnterAudioPlaybackLock();
  CAudioEffect* old = array[index];
  array[index] = chain;
  LeaveAudioPlaybackLock();
  if (old) old->CloseEffect();
}

// Can be called again on a movie that has chains: the array is kept and each slot gets a fresh
// default chain, SetMasterChain closing the former one. Returns false for a null movie, or when
// there is no record yet and the attachment kind isn't installed.
bool InitMasterAudioFX(ProjektInfo* projekt) {
  MasterChains* record = MasterRecord(projekt, true);
  if (!record) return false;
  if (!record->chains) {
    record->chains = NewArray();
    record->count = 2;
  }
  for (int32_t i = 0; i < 2; ++i) SetMasterChain(projekt, i, ChainOfRow(kMasterChainRows[i]));
  return true;
}

void FreeMasterAudioFX(ProjektInfo* projekt) {
  MasterChains* record = MasterRecord(projekt, false);
  if (!record) return;
  // Pointer and count are cleared together under the lock, so whoever holds it sees either the
  // whole array or none. The chains are closed from the local copies afterwards.
  EnterAudioPlaybackLock();
  CAudioEffect** chains = record->chains;
  const int32_t count = record->count;
  record->chains = nullptr;
  record->count = 0;
  LeaveAudioPlaybackLock();
  CloseEffectArray(chains, count);
}

void DropMasterAudioFX(ProjektInfo* projekt) {
  // A projekt without chains (every media projekt, some freed on the frame
  // reader's thread) takes no playback lock.
  if (!MasterRecord(projekt, false)) return;
  // Taken out under the playback lock: the engine finds the record under it.
  MasterChains* record = nullptr;
  EnterAudioPlaybackLock();
  {
    MasterTable& table = Masters();
    std::lock_guard<std::mutex> hold(table.lock);
    // Looked up again because the check above held no lock across the gap; another thread may have
    // dropped the record since. Whoever erases the entry is the one that closes and deletes it.
    // The table lock is taken inside the playback lock, so no code should take them the other way
    // round.
    auto it = table.records.find(projekt);
    if (it != table.records.end()) {
      record = it->second;
      table.records.erase(it);
    }
  }
  LeaveAudioPlaybackLock();
  if (!record) return;
  CloseEffectArray(record->chains, record->count);
  delete record;
}

void DropEveryMasterAudioFX() {
  // The keys are copied out first: DropMasterAudioFX takes the same table lock, which can't be
  // taken twice by one thread, and it erases from the map being walked.
  std::vector<ProjektInfo*> movies;
  {
    MasterTable& table = Masters();
    std::lock_guard<std::mutex> hold(table.lock);
    for (const auto& [movie, record] : table.records) movies.push_back(const_cast<ProjektInfo*>(movie));
  }
  for (ProjektInfo* movie : movies) DropMasterAudioFX(movie);
}

// The count picks the content: negative gives the default rows, zero or null types gives a single
// effect of type 1 in each slot, and a positive count builds both chains from the same list. With
// n = 3 and types 101, 80, 60, each slot gets its own chain made from those three. Chains already
// present are replaced.
bool InitObjectAudioFX(PlayListEntry* object, const int32_t* types, int32_t n) {
  if (!object) return false;
  if (!object->ple_AudioFXChains) {
    object->ple_AudioFXChains = NewArray();
    object->ple_AudioFXChainCount = 2;
  }
  for (int32_t i = 0; i < std::min(object->ple_AudioFXChainCount, 2); ++i) {
    CAudioEffect* chain = nullptr;
    if (n < 0) {
      chain = ChainOfRow(kObjectChainRows[i]);
    } else if (n == 0 || !types) {
      chain = CreateAudioEffect(1, nullptr, 0);
    } else {
      chain = CreateEffectChainFromTypes(types, n, nullptr);
    }
    SetObjectChain(object, i, chain);
  }
  return true;
}

void FreeObjectAudioFX(PlayListEntry* object) {
  // An object without chains (most copies, the frame reader's among them)
  // frees nothing and takes no lock.
  if (!object || !object->ple_AudioFXChains) return;
  // The same detach, unlock and close order as FreeMasterAudioFX. The fields are null before any
  // chain is closed, so a later call returns early instead of closing twice.
  EnterAudioPlaybackLock();
  auto** chains = static_cast<CAudioEffect**>(object->ple_AudioFXChains);
  const int32_t count = object->ple_AudioFXChainCount;
  object->ple_AudioFXChains = nullptr;
  object->ple_AudioFXChainCount = 0;
  LeaveAudioPlaybackLock();
  CloseEffectArray(chains, count);
}

// Consumes the array as well as its effects, so it must come from new[] and must not be reachable
// by playback any more. Null slots are skipped, which lets it clean up a partly filled array.
void CloseEffectArray(CAudioEffect** array, int32_t count) {
  if (!array) return;
  for (int32_t i = 0; i < count; ++i) {
    if (array[i]) array[i]->CloseEffect();
    array[i] = nullptr;
  }
  delete[] array;
}

CAudioEffect** DuplicateEffectArray(CAudioEffect** array, int32_t count, uint32_t flags) {
  if (!array || count <= 0) return nullptr;
  // The trailing parentheses set every slot to null. Without them the cleanup below would close
  // garbage pointers when a copy fails midway.
  auto** copy = new CAudioEffect*[static_cast<size_t>(count)]();
  for (int32_t i = 0; i < count; ++i) {
    copy[i] = array[i] ? array[i]->DuplicateEffect(flags) : nullptr;
    // All or nothing: if the second of two copies fails, the first is closed and null is returned.
    // A null slot in the source counts as a failure too.
    if (!copy[i]) {
      CloseEffectArray(copy, count);
      return nullptr;
    }
  }
  return copy;
}

bool ValidateMasterAudioFX(ProjektInfo* projekt) {
  // Chains are made on demand, then the array is fetched again because Init may have allocated it.
  // It can still be null when the movie can't get a record, and that is the false result.
  if (!GetMasterChainArray(projekt, nullptr)) InitMasterAudioFX(projekt);
  int32_t count = 0;
  CAudioEffect** array = GetMasterChainArray(projekt, &count);
  if (!array) return false;
  for (int32_t i = 0; i < std::min(count, 2); ++i) {
    if (ValidateChain(array[i], kMasterChainRows[i])) TraceLog("--> MASTER CHAIN CONFIGURATION WAS CHANGED\n");
  }
  // True means the chains exist and were checked, not that the sort changed something; a change
  // only shows in the log.
  return true;
}

bool ValidateObjectAudioFX(PlayListEntry* object) {
  if (!object) return false;
  // The -1 asks InitObjectAudioFX for the default object rows, the same rows the chains are
  // checked against below.
  if (!GetObjectChainArray(object, nullptr)) InitObjectAudioFX(object, nullptr, -1);
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  if (!array) return false;
  for (int32_t i = 0; i < std::min(count, 2); ++i) {
    if (ValidateChain(array[i], kObjectChainRows[i])) TraceLog("--> OBJECT CHAIN CONFIGURATION WAS CHANGED\n");
  }
  return true;
}

namespace {

int32_t KeepMembers(CAudioEffect** array, int32_t count, const int32_t (*rows)[kChainRowSize]) {
  if (!array) return -1;
  int32_t sum = 0;
  bool failed = false;
  // Only the first two slots have a row to compare with, so a longer array is cut at 2 to stay
  // inside the table.
  for (int32_t i = 0; i < std::min(count, 2); ++i) {
    if (!IsChainKind(array[i])) continue;
    const int32_t r = static_cast<CAudioEffChain*>(array[i])->RemoveEffectsNotInConfiguration(
        rows[i], ChainRowLength(rows[i]));
    // A failure doesn't stop the loop: the other chain is still trimmed. Results of 2 and -1
    // therefore give -1, although the first chain has already changed.
    if (r < 0) failed = true;
    sum += r;
  }
  return failed ? -1 : sum;
}

}  // namespace

int32_t KeepMasterConfigurationMembers(ProjektInfo* projekt) {
  int32_t count = 0;
  CAudioEffect** array = GetMasterChainArray(projekt, &count);
  return KeepMembers(array, count, kMasterChainRows);
}

int32_t KeepObjectConfigurationMembers(PlayListEntry* object) {
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  return KeepMembers(array, count, kObjectChainRows);
}

// Returns how many members remain, not how many were removed: 3 left in one chain and 1 in the
// other gives 4. A null object gives -1, an object without chains 0.
int32_t RemoveUnusedObjectEffects(PlayListEntry* object) {
  if (!object) return -1;
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  if (!array) return 0;
  int32_t left = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!IsChainKind(array[i])) continue;
    auto* chain = static_cast<CAudioEffChain*>(array[i]);
    chain->RemoveUnusedEffects();
    left += chain->GetEffectCount();
  }
  return left;
}

int32_t CountObjectChainMembers(PlayListEntry* object) {
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  int32_t members = 0;
  for (int32_t i = 0; array && i < count; ++i) {
    if (IsChainKind(array[i])) members += static_cast<CAudioEffChain*>(array[i])->GetEffectCount();
  }
  return members;
}

// Looks for this very effect, not for one of its type: the type only narrows the walk, and the
// pointers decide. A chain counts as being in itself.
bool IsEffectInChain(CAudioEffect* chain, CAudioEffect* effect, uint32_t flags) {
  if (!chain || !effect) return false;
  if (chain == effect) return true;
  const int32_t type = effect->GetTypeId();
  // Held over the whole walk, since FindNextEff goes on from the previous find and a change to the
  // list in between would upset it.
  chain->LockEffectList();
  CAudioEffect* found = chain->FindFirstEff(type, flags | 0x40);
  // Chains with channel groups are walked with the extra 0x100 bit, except for effects of kind 4.
  // The first find uses the same flags in both cases.
  if (found != effect && chain->HasPropertyFlags(AFX_PROP_SUPPORT_CHANNEL_GROUPS) && effect->GetEffectKind() != 4) {
    while (found && found != effect) found = chain->FindNextEff(type, flags | 0x140);
  } else {
    while (found && found != effect) found = chain->FindNextEff(type, flags | 0x40);
  }
  chain->UnlockEffectList();
  return found == effect;
}

// Goes through tracks and objects in list order and returns the first object with a chain that
// holds the effect. Chains are matched by IsEffectInChain, so passing an object's chain itself
// finds that object as well.
PlayListEntry* FindObjectOwningEffect(CAudioEffect* effect, ProjektInfo* projekt, uint32_t flags) {
  if (!effect || !projekt) return nullptr;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* object : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      int32_t count = 0;
      CAudioEffect** array = GetObjectChainArray(object, &count);
      for (int32_t i = 0; array && i < count; ++i) {
        if (array[i] && IsEffectInChain(array[i], effect, flags)) return object;
      }
    }
  }
  return nullptr;
}

bool ChainHasActiveReverbOrEcho(CAudioEffect* chain) {
  if (!chain) return false;
  // Playback lock first, list lock second, released in reverse; keep this order wherever both are
  // needed.
  EnterAudioPlaybackLock();
  chain->LockEffectList();
  bool active = false;
  for (CAudioEffect* m = chain->FindFirstEff(20, 0x40); m && !active; m = chain->FindNextEff(20, 0x40)) {
    // The search can return the chain itself, which says nothing about its members, so it is
    // skipped. The walk ends at the first member that needs calculation.
    if (m != chain) active = m->NeedsCalculation();
  }
  chain->UnlockEffectList();
  LeaveAudioPlaybackLock();
  return active;
}

// Appends to the text without clearing it. Labels follow the order of the table, not that of the
// members, and start with two spaces: active members of types 80 and 101 give "  EQ  COMP". The
// two chains are treated one after the other, so a label can appear twice.
void BuildObjectEffectLabel(PlayListEntry* object, std::string* text) {
  if (!object || !text) return;
  static const struct {
    int32_t type;
    const char* label;
  } kLabels[] = {{101, "EQ"},       {102, "PEQ"},     {21, "REV"},     {40, "ECHO"},      {80, "COMP"},
                 {237, "COMP"},     {60, "DIST"},     {120, "FILT"},   {172, "KARAOKE"},  {171, "STEREOFX"},
                 {200, "DENOIS"},   {201, "DEHISS"},  {193, "DECLIP"}, {148, "TS"},       {149, "RES"},
                 {155, "VOC"},      {157, ""},        {158, "EA"},     {241, "AMP"},      {242, "VOCO"}};
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  for (int32_t i = 0; array && i < count; ++i) {
    CAudioEffect* chain = array[i];
    if (!chain) continue;
    for (const auto& entry : kLabels) {
      chain->LockEffectList();
      CAudioEffect* m = chain->FindFirstEff(entry.type, 0x68);
      // Only the first member found of each type is asked, and it is shown only if it has work to
      // do. The answer is kept in a bool so the member isn't touched after the list is unlocked.
      const bool shown = m && m != chain && m->NeedsCalculation();
      chain->UnlockEffectList();
      if (shown) *text += std::string("  ") + entry.label;
    }
  }
}

bool RestartChainIfRequested(CAudioEffect* effect) {
  if (!effect || !effect->HasStateFlag(EFFECT_RESTART_REQUESTED)) return false;
  // The request is used up even if the effect isn't playing, so it can't fire later. Only the stop
  // is made here; RenderObjectBlock starts any chain it finds without EFFECT_LOCAL_PLAYING.
  effect->ClearStateFlag(EFFECT_RESTART_REQUESTED);
  if (effect->HasStateFlag(EFFECT_GLOBAL_PLAYING) && effect->HasStateFlag(EFFECT_LOCAL_PLAYING)) {
    return effect->LocalPlayStop() >= 0;
  }
  return false;
}

void ResetAndSwitchOffEffect(CAudioEffect* effect) {
  if (!effect) return;
  effect->ResetParameters();
  // Comes after the reset, so the effect ends up switched off whatever the reset does to its
  // state.
  effect->SetEffectOn(false, true, false);
}

bool UnshareObjectChains(PlayListEntry* object) {
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  bool treated = false;
  for (int32_t i = 0; array && i < count; ++i) {
    // A use count of 1 means the object is the only holder, so there is nothing to separate.
    if (!array[i] || array[i]->GetUseCount() <= 1) continue;
    // Gets the address of the slot, not just the effect, so that the call can put another pointer
    // there. The backup itself isn't wanted and is discarded at once.
    if (CAudioEffect* own = array[i]->BackupEffectAt(&array[i], 0)) {
      own->DiscardAudioEffectBackup();
      treated = true;
    }
  }
  return treated;
}

// The flag wins over the name, even a null one. Names are compared without regard to case and in
// full, except "Bar", which may stand anywhere: "bar 12" gives 8. That loose test comes last so
// the exact names are matched first.
int32_t GetMarkerKind(const char* name, uint32_t flags) {
  if (flags & 0x4000) return 32;
  if (!name) return 0;
  if (strcasecmp(name, "Beat") == 0) return 1;
  if (strcasecmp(name, "Data end") == 0) return 2;
  if (strcasecmp(name, "Loop end") == 0) return 4;
  if (strcasecmp(name, "Quar") == 0) return 16;
  if (strcasestr(name, "Bar")) return 8;
  return 0;
}

// Gives the plain name of a kind, so the way back loses detail: "Bar 12" becomes 8 and then "Bar".
// For kind 32 the caller's own pointer is returned and lives only as long as that string.
const char* GetMarkerKindName(int32_t kind, const char* ownName) {
  switch (kind) {
    case 1: return "Beat";
    case 2: return "Data end";
    case 4: return "Loop end";
    case 8: return "Bar";
    case 16: return "Quar";
    case 32: return ownName ? ownName : "";
    default: return "";
  }
}

// A flag, not a count: one clear ends it however often it was set. RenderObjectIntoTrack sets it
// around its block loop.
void SetAudioProcessingActive() { g_processingActive = true; }
void ClearAudioProcessingActive() { g_processingActive = false; }
bool IsAudioProcessingActive() { return g_processingActive; }

void SetApplyInProgress(bool active) { g_applyInProgress = active; }
bool IsApplyInProgress() { return g_applyInProgress; }
void SetTempoCompensationFactor(double factor) { g_tempoCompensation = factor; }
double TempoCompensationFactor() { return g_tempoCompensation; }

// Applying an object's effects into its media.

void ApplyObjectAudioFX(ProjektInfo* projekt, PlayListEntry* object, bool reset) {
  if (!projekt || !object || projekt->pi_Type != PROJEKT_MOVIE || !GetObjectChainArray(object, nullptr)) return;
  // Membership is settled in a first pass, before the second one touches any selection mark.
  bool found = false;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      if (o == object) found = true;
    }
  }
  if (!found) {
    // The marks stay: an object of another movie changes nothing here.
    TraceLog("ApplyObjectAudioFX: the PLE is not in the VIP\n");
    return;
  }
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      if (o == object) {
        o->ple_Flags |= PLE_SELECTED;
      } else if (o->ple_Flags & PLE_SELECTED) {
        // Objects that were selected lose the mark but are remembered by PLE_WAS_SELECTED, leaving
        // the given object as the only selected one. The parameters below name just the movie, so
        // the selection is what points out the object.
        o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_WAS_SELECTED;
      }
    }
  }
  AudioProcessParams params{projekt, kProcessRenderEffects, 1.0f, 0};
  ApplyAudioProcessToProjekt(&params, true);
  if (reset) ResetObjectAfterApply(object, projekt, false, false);
}

bool ApplyObjectAudioFXToMedia(ProjektInfo* media, PlayListEntry* object) {
  if (!media || !object) return false;
  const int64_t length = media->pi_Size;
  // Set only while the tracks are rendered and cleared below on both the rendering and the empty
  // path.
  object->ple_Flags2 |= 0x8000;
  // Taken from the first track, with the list checked for being empty before it is dereferenced. A
  // rate of 0 makes RenderObjectIntoTrack leave the chains' own rate alone.
  const int32_t rate = media->pi_SampleInfos > 0 && TracksOf(media).begin() != TracksOf(media).end()
                           ? (*TracksOf(media).begin())->si_SampleRate
                           : 0;
  bool ok = length > 0;
  if (ok) {
    for (SampleInfo* track : TracksOf(media)) RenderObjectIntoTrack(track, 0, rate, object, 0, length);
    IncProjektChangeCount(media);
  }
  object->ple_Flags2 &= ~0x8000u;
  return ok;
}

namespace {

bool FloatProcessing() { return AudioEngineFormat == AUDIO_FORMAT_FLOAT; }

// Frames of the object's source into interleaved stereo of the processing
// format (16-bit values, or floats of full scale 1.0).
int32_t ReadSourceFrames(SampleInfo* source, int64_t position, int32_t frames, bool asFloat, void* buffer) {
  const int32_t channels = source->si_Channels == 2 ? 2 : 1;
  // The length counts samples of both channels together, so 96000 samples in stereo are 48000
  // frames.
  const int64_t total = source->si_Length / channels;
  // Clipped to what the source still has, and to 0 past its end. With 10000 frames in total,
  // position 8192 and 4096 wanted, 1808 are read.
  const int32_t n = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(frames, total - position)));
  // The whole block is cleared first, so the part behind the source's end is silence. A stereo
  // frame takes 8 bytes as floats and 4 as 16-bit values.
  std::memset(buffer, 0, static_cast<size_t>(frames) * (asFloat ? 8 : 4));
  if (n <= 0) return 0;
  VPointer* pointer = CreateSampleVPointer(source, static_cast<int32_t>(position * channels), VP_READ, __FILE__,
                                           __LINE__);
  if (!pointer) return -1;
  // Scales by the width of the source sample: an 8-bit value of 64 becomes 0.5 as float, or 16384
  // with the 16-bit factor below. Float sources pass unchanged to float and are multiplied by
  // 32767 for 16-bit.
  const float toFloat = pointer->vp_Width == 2 ? 1.0f / 32768.0f : pointer->vp_Width == 1 ? 1.0f / 128.0f : 1.0f;
  const float to16 = pointer->vp_Width == 4 ? 32767.0f : pointer->vp_Width == 1 ? 256.0f : 1.0f;
  for (int32_t i = 0; i < n; ++i) {
    float left = ReadVPointerSampleAsFloat(pointer);
    // Each read moves the pointer on, so left has to be read before right. A mono source is read
    // once per frame and fills both sides.
    float right = channels == 2 ? ReadVPointerSampleAsFloat(pointer) : left;
    if (asFloat) {
      static_cast<float*>(buffer)[2 * i] = left * toFloat;
      static_cast<float*>(buffer)[2 * i + 1] = right * toFloat;
    } else {
      // Float sources may exceed full scale; clamping keeps 1.5, which scales to about 49150, at
      // 32767 instead of letting it wrap around.
      auto clamp16 = [](float v) { return static_cast<int16_t>(std::clamp(std::lrint(v), -32768L, 32767L)); };
      static_cast<int16_t*>(buffer)[2 * i] = clamp16(left * to16);
      static_cast<int16_t*>(buffer)[2 * i + 1] = clamp16(right * to16);
    }
  }
  FreeVPointer(pointer, __FILE__, __LINE__);
  return n;
}

}  // namespace

// Returns -1 on failure, 0 when the position is at or past the source's end, otherwise the full
// size, even if the source filled only part of the block and the rest is silence. The third
// argument is ignored; the processing format alone decides the sample layout.
int32_t RenderObjectBlock(PlayListEntry* object, int64_t position, int32_t, int32_t processingFormat, void* buffer,
                          int32_t size) {
  if (!object || !buffer || size <= 0) return 0;
  ProjektInfo* media = object->ple_SourceProjekt;
  SampleInfo* source = object->ple_SourceSample;
  if (!media || !source || media->pi_Type != PROJEKT_MEDIA) return -1;
  if (position >= source->si_Length / (source->si_Channels == 2 ? 2 : 1)) return 0;
  int32_t count = 0;
  CAudioEffect** chains = GetObjectChainArray(object, &count);
  // The first chain is required, while a later empty slot is simply passed over.
  if (!chains || !chains[0]) return -1;
  const bool asFloat = (processingFormat & kAfxFormatFloat) != 0;
  const int32_t frameBytes = asFloat ? 8 : 4;
  if (ReadSourceFrames(source, position, size / frameBytes, asFloat, buffer) < 0) return -1;
  for (int32_t i = 0; i < count; ++i) {
    CAudioEffect* chain = chains[i];
    if (!chain) continue;
    // Chains are started by the first block that reaches them, with the format set before the
    // start. Later blocks find the flag and go straight on.
    if (!chain->HasStateFlag(EFFECT_LOCAL_PLAYING)) {
      chain->SetProperty(4, processingFormat);
      chain->SetProperty(5, processingFormat);
      chain->LocalPlayStart(0);
    }
    // Works in place, so the second chain receives what the first one left in the buffer.
    if (chain->DoEffect(static_cast<uint8_t*>(buffer), size, -1, nullptr, nullptr) < 0) return -1;
  }
  return size;
}

// Positions and length are in frames, and the result is the number of frames written, which is
// below the length when the source ends early or a block fails.
int64_t RenderObjectIntoTrack(SampleInfo* track, int64_t start, int32_t sampleRate, PlayListEntry* object,
                              int64_t sourcePosition, int64_t length) {
  if (!track || !object || length <= 0) return 0;
  const int32_t width = track->si_Bits == 8 ? 1 : track->si_Bits == 16 ? 2 : 4;
  if (width == 1) return 0;  // 8-bit tracks are not written
  int32_t count = 0;
  CAudioEffect** chains = GetObjectChainArray(object, &count);
  if (!chains) return 0;
  // Settled once per call, so buffer size, chain format and the conversion below agree for every
  // block. It follows the engine's format, not the track's.
  const bool asFloat = FloatProcessing();
  const int32_t format = asFloat ? kAfxStereoFloat : kAfxStereo16;
  const int32_t frameBytes = asFloat ? 8 : 4;
  const int32_t channels = track->si_Channels == 2 ? 2 : 1;
  std::vector<int32_t> rates(static_cast<size_t>(count), 0);
  AudioPlayInfo info;
  info.mode = AFX_PLAY_SYNCHRON;
  info.sampleRate = sampleRate;
  for (int32_t i = 0; i < count; ++i) {
    if (!chains[i]) continue;
    // Each chain's rate is saved before it is replaced and put back after the loop, because the
    // object keeps these chains after the render.
    chains[i]->GetProperty(1, &rates[static_cast<size_t>(i)]);
    if (sampleRate > 0) chains[i]->SetProperty(1, sampleRate);
    chains[i]->ClearPropertyFlags(AFX_PROP_RESTART_ON_SEEK);
    chains[i]->GlobalPlayStart(&info);
  }
  constexpr int32_t kBlockFrames = 4096;
  std::vector<uint8_t> block(static_cast<size_t>(kBlockFrames) * frameBytes);
  SetAudioProcessingActive();
  // The pointer counts samples, hence the multiplication: frame 1000 of a stereo track is sample
  // 2000.
  VPointer* pointer = width == 2 ? CreateShortPointer(track, static_cast<int32_t>(start * channels), VP_WRITE,
                                                      __FILE__, __LINE__)
                                 : CreateFloatPointer(track, static_cast<int32_t>(start * channels), VP_WRITE,
                                                      __FILE__, __LINE__);
  int64_t done = 0;
  // A null pointer skips the loop instead of returning, so the chains are still stopped and the
  // active flag cleared. A length of 10000 frames runs as 4096, 4096 and 1808.
  while (pointer && done < length) {
    const int32_t frames = static_cast<int32_t>(std::min<int64_t>(kBlockFrames, length - done));
    const int32_t t = RenderObjectBlock(object, sourcePosition + done, format, format, block.data(),
                                        frames * frameBytes);
    // Covers both the end of the source and an error; frames already written stay and are counted
    // in the result.
    if (t < 1) break;
    const int32_t got = std::min(frames, t / frameBytes);
    for (int32_t i = 0; i < got; ++i) {
      // The block is stereo throughout, so a mono track takes just the left value of each frame.
      for (int32_t c = 0; c < channels; ++c) {
        if (width == 2) {
          int16_t v = 0;
          if (asFloat) {
            const float f = reinterpret_cast<float*>(block.data())[2 * i + c];
            // The factor just below 32768 lets -1.0 reach -32768, while 1.0 rounds to 32768 and is
            // clamped to 32767.
            v = static_cast<int16_t>(std::clamp(std::lrint(f * 32767.99609375f), -32768L, 32767L));
          } else {
            v = reinterpret_cast<int16_t*>(block.data())[2 * i + c];
          }
          *VPointerData<int16_t>(pointer) = v;
        } else {
          float f = asFloat ? reinterpret_cast<float*>(block.data())[2 * i + c]
                            : reinterpret_cast<int16_t*>(block.data())[2 * i + c] / 32768.0f;
          *VPointerData<float>(pointer) = f;
        }
        VPointerAdvance(pointer);
      }
    }
    done += got;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (!chains[i]) continue;
    // Undoes the start in reverse: local play, begun by RenderObjectBlock, ends before global
    // play, and the rate is restored once both have stopped.
    chains[i]->LocalPlayStop();
    chains[i]->GlobalPlayStop();
    chains[i]->SetProperty(1, rates[static_cast<size_t>(i)]);
  }
  ClearAudioProcessingActive();
  if (pointer) FreeVPointer(pointer, __FILE__, __LINE__);
  return done;
}

// Puts the object back to full volume and without its effects, while its tempo is kept. The last
// argument is ignored, and without a projekt the one owning the object is looked up.
void ResetObjectAfterApply(PlayListEntry* object, ProjektInfo* projekt, bool useTempoFactor, bool) {
  if (!object) return;
  if (!projekt) projekt = GetProjektOfObject(object);
  // Held to the end so playback doesn't see the object between losing its chains and getting its
  // tempo back. FreeObjectAudioFX takes the same lock again inside, so this relies on the lock
  // letting its holder re-enter.
  EnterAudioPlaybackLock();
  object->ple_Volume = 65535;
  if (GetObjectChainArray(object, nullptr)) {
    // Both factors are read before the chains are freed and written back afterwards; reading them
    // later would ask an object that has lost its effects.
    const double rateFactor = afx::GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, projekt);
    const double tempo = useTempoFactor
                             ? afx::GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt)
                             : afx::GetPlayListEntryTotalBPMFactor(object, projekt);
    FreeObjectAudioFX(object);
    // A factor within a millionth of 1.0 is not written back. One of 48000 / 44100, about 1.088,
    // is.
    if (std::fabs(rateFactor - 1.0) > 1e-6) {
      afx::SetPlayListEntryTempoFactor(object, rateFactor, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION | 0x1, projekt);
    }
    if (std::fabs(tempo - 1.0) > 1e-6) {
      afx::SetPlayListEntryTempoFactor(object, tempo, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x1, projekt);
    }
    if (projekt) AdaptObjectToProjektTempo(projekt, object, 0);
    object->ple_Flags |= PLE_CHANGED;
  }
  LeaveAudioPlaybackLock();
}
