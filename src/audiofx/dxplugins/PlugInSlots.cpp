/*
 * Ties plug-in chains to objects, tracks and movies and connects them to playback, the mixer, the
 * plug-in menu and the project chunks. An object's chain and a movie's three chains live in
 * attachments to their records; a track's chain sits in its mixer channel, and an attachment
 * merely marks the owner. Inserting and removing work on a pointer to the slot, so that a chain
 * can be created for its first plug-in and closed when its last one goes. The menu stores its
 * target when it is shown, and the command that follows reads it back. InstallPlugInHostServices
 * has to run first, since object and movie slots need the attachment kinds it registers.
 */
#include "audiofx/dxplugins/PlugInSlots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audiofx/dxplugins/OfflinePlugIns.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "core/text/ResString.h"
#include "model/edit/OfflineProcessing.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/RecordAttachments.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "project/load/EffectChunks.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace dxp {
namespace {

// The attachment kinds are registered and looked up by these names, so both sides have to use the
// same constant.
constexpr char kObjectPlugInsAttachment[] = "object plug-in chain";
constexpr char kMoviePlugInsAttachment[] = "movie plug-in chains";
constexpr char kTrackPlugInsAttachment[] = "track plug-in chain";

// Allocated once per object; the address of `chain` is handed out as the object's slot and stays
// valid until FreeObjectSlot deletes the data.
struct ObjectSlot {
  FilterGraph* chain = nullptr;
};
// Marks a movie's own track, whose mixer channel owns the chain it points to
// (undo steps and other copies of the track only share the pointer).
struct TrackSlot {};
// Index 0 is the master, 1 and 2 are the aux buses. StartProjectChains sets `started`, and
// StopProjectChains returns at once without it.
struct MovieSlots {
  FilterGraph* chains[3] = {nullptr, nullptr, nullptr};
  bool started = false;
};

template <class Record, class Data>
Data* SideData(const Record* record, const char* name, bool make) {
  // The lookup gives a negative kind until InstallPlugInHostServices has registered the name;
  // then, and for a null record, the answer is null even with `make`. Otherwise `make` guarantees
  // a result: absent data is created and attached here.
  const AttachmentId kind = FindAttachmentKind<Record>(name);
  if (kind < 0 || !record) return nullptr;
  auto* data = static_cast<Data*>(GetAttachmentData(record, kind));
  if (!data && make) {
    data = new Data;
    SetAttachmentData(record, kind, data);
  }
  return data;
}

void FreeObjectSlot(PlayListEntry* object) {
  auto* data = SideData<PlayListEntry, ObjectSlot>(object, kObjectPlugInsAttachment, false);
  if (!data) return;
  // The chain closes while its slot still exists, and the attachment is cleared before the delete,
  // so the record never points to freed data.
  CloseChain(&data->chain, true);
  SetAttachmentData(object, FindAttachmentKind<PlayListEntry>(kObjectPlugInsAttachment), nullptr);
  delete data;
}

void FreeTrackSlot(SampleInfo* track) {
  auto* data = SideData<SampleInfo, TrackSlot>(track, kTrackPlugInsAttachment, false);
  if (!data) return;
  // The record holds the chain as an untyped pointer. The cast gives CloseChain the field itself
  // and not a copy of it.
  CloseChain(reinterpret_cast<FilterGraph**>(&track->si_MixChannel.mc_PlugInChain), true);
  SetAttachmentData(track, FindAttachmentKind<SampleInfo>(kTrackPlugInsAttachment), nullptr);
  delete data;
}

void SettleTrackChains(ProjektInfo* movie, void* const* leftOver, int32_t count) {
  // Called for its side effect: TrackPlugInChainSlot attaches the owner marker, without which
  // FreeTrackSlot would leave the chain open.
  for (SampleInfo* track : TracksOf(movie))
    if (track->si_MixChannel.mc_PlugInChain) TrackPlugInChainSlot(track);
  for (int32_t i = 0; i < count; ++i) {
    auto* chain = static_cast<FilterGraph*>(leftOver[i]);
    // The local variable serves as the slot here, so the caller's array keeps its old pointers,
    // which must not be used afterwards.
    CloseChain(&chain, true);
  }
}

void CopyObjectSlot(const PlayListEntry* from, PlayListEntry* to, uint32_t flags) {
  // Read through the accessor that creates nothing, so copying an object without plug-ins adds no
  // attachment to either object.
  FilterGraph* source = ObjectPlugInChain(from);
  if (!source) return;
  FilterGraph** target = ObjectPlugInChainSlot(to);
  // The snapshot is reapplied only when the copy succeeded and really put a chain into the
  // target's slot.
  if (CopyObjectChain(source->Owner(), source, target, kSlotObject, flags) && *target) ReapplyChainSnapshot(*target);
}

void FreeMovieSlots(ProjektInfo* movie) {
  // The tracks' chains go with their movie (undo copies of a track share the
  // pointer and never close it).
  if (movie)
    for (SampleInfo* track : TracksOf(movie)) CloseChain(TrackPlugInChainSlot(track), true);
  auto* data = SideData<ProjektInfo, MovieSlots>(movie, kMoviePlugInsAttachment, false);
  // This return comes after the track loop on purpose: a movie without master or aux chains has no
  // attachment, yet its tracks may have chains to close.
  if (!data) return;
  for (FilterGraph*& chain : data->chains) CloseChain(&chain, true);
  SetAttachmentData(movie, FindAttachmentKind<ProjektInfo>(kMoviePlugInsAttachment), nullptr);
  delete data;
}

template <class F>
void ForEachObject(ProjektInfo* projekt, F f) {
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* object : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      f(track, object);
}

// False for null as well, which is why the callers test for null separately.
bool IsMediaProjekt(const ProjektInfo* projekt) { return projekt && projekt->pi_Type != PROJEKT_MOVIE; }

// An object's state bits 0, 1 and 3 hold its plug-in chain back when playback
// starts; a plug-in of the object changed or heard again releases them.
constexpr uint32_t kObjectChainHeldBits = 0x1 | 0x2 | 0x8;

void ReleaseHeldObjectChain(PlayListEntry* object) {
  // The mask is 0xB, so state flags of 0x1B become 0x10; the other bits stay as they are.
  if (object) object->ple_StateFlags &= ~kObjectChainHeldBits;
}

// The chain and the position within it of a slot position.
FilterGraph* ChainAt(FilterGraph** slot, int32_t position) {
  // Null for a null slot, an empty slot or a position without a plug-in. SlotCommand relies on
  // this one test for all its later uses of the position.
  FilterGraph* chain = slot ? *slot : nullptr;
  return chain && chain->Node(position) ? chain : nullptr;
}

// Returns 1 for a command carried out and 0 for an unfilled position or an unknown type. For
// kSlotQuery the answer is a state instead: 1 means bypassed, 0 means heard or not there.
int32_t SlotCommand(ProjektInfo* projekt, FilterGraph** slot, int32_t slotKind, int32_t position, int32_t type) {
  FilterGraph* chain = ChainAt(slot, position);
  if (!chain) return 0;
  switch (type) {
    case kSlotQuery:
      return chain->GetNodeMode(position) == kModeBypassed ? 1 : 0;
    case kSlotToggleMute:
      chain->ToggleBypass(position);
      RefreshChainDialog(chain);
      return 1;
    case kSlotEdit:
      // Opening the editor lifts a bypass, so that changes made there can be heard.
      if (chain->GetNodeMode(position) == kModeBypassed) chain->ToggleBypass(position);
      OpenNodeProperties(chain->Node(position));
      return 1;
    case kSlotRemove:
      // `chain` may be gone after this call, because a chain left empty is closed; nothing here
      // may touch it afterwards.
      RemovePlugInFromSlot(projekt, slot, slotKind, position);
      return 1;
    default:
      return 0;
  }
}

// Bit 0x200000 of `flags` decides two things: an unfilled position, or one with a kept record,
// gives an empty text instead of "no effect", and a caller that passes `shortName` gets the short
// name instead of the full one.
void SlotName(FilterGraph* chain, int32_t position, char* text, int32_t length, uint32_t flags, bool shortName) {
  if (!text || length <= 0) return;
  text[0] = 0;
  const PInNode* node = chain ? chain->Node(position) : nullptr;
  const char* name = nullptr;
  if (node && !node->kept) name = shortName && (flags & 0x200000) ? node->shortName : node->name;
  if (!name) {
    if (flags & 0x200000) return;
    name = GetResStringOrDefault(2757, "no effect");
  }
  // strncpy writes no terminator when the name fills the room. With a length of 8 at most 7
  // characters are copied and text[7] is set to 0.
  std::strncpy(text, name, static_cast<size_t>(length - 1));
  text[length - 1] = 0;
}


// The mixer's slots: a track's chain, or the movie's master (kind 0) and
// aux bus chains (kinds 3 and 6).
FilterGraph** MixerChainSlot(ProjektInfo* projekt, SampleInfo* track, int32_t kind) {
  // A track takes precedence over `kind`. Without one, kind 3 gives the movie's chain 1, kind 6
  // gives chain 2 and any other kind the master, chain 0.
  if (track) return TrackPlugInChainSlot(track);
  return projekt ? MasterPlugInChainSlot(projekt, kind == 3 ? 1 : kind == 6 ? 2 : 0) : nullptr;
}

PInNode* MixerSlotNode(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) {
  FilterGraph* chain = track ? *TrackPlugInChainSlot(track)
                             : MasterPlugInChain(projekt, kind == 3 ? 1 : kind == 6 ? 2 : 0);
  PInNode* node = chain && index >= 0 ? chain->Node(index) : nullptr;
  // A kept record counts as an empty slot for the mixer: it has no running plug-in to name, toggle
  // or edit.
  return node && !node->kept ? node : nullptr;
}

// The mode of the master's plug-in slot menus.
constexpr int32_t kMixerMasterSlotMenu = 0x4002;

// The master slot whose menu is open, -1 for any other menu.
int32_t& MasterSlotMenuPosition() {
  // Written by showPluginMenu and put back to -1 by runPlugInMenuCommand, so one opened menu
  // serves one choice.
  static int32_t position = -1;
  return position;
}

// A choice of a master slot's menu: the plug-in at that place replaced (the
// one it already holds opens its editor), "no effect" removes it, a slot
// past the chain's end appends.
int32_t ChooseMasterSlotPlugIn(ProjektInfo* projekt, int32_t position, uint32_t id) {
  if (!projekt || !GetMixMaster(projekt) || id < kMenuNoEffect) return 0;
  FilterGraph** slot = MasterPlugInChainSlot(projekt, 0);
  if (!slot) return 0;
  // Plug-in ids follow directly after kMenuNoEffect: kMenuNoEffect + 1 is catalogue index 0,
  // kMenuNoEffect + 5 is index 4. "No effect" itself gives -1, which the next test lets through.
  const int32_t index = static_cast<int32_t>(id) - static_cast<int32_t>(kMenuNoEffect) - 1;
  // With 10 plug-ins GetPlugInCountPlusOne() gives 11, so indices 0 to 9 pass. The test stands
  // before the removal so that an invalid id leaves the present plug-in in its place.
  if (id != kMenuNoEffect && (index < 0 || index >= GetPlugInCountPlusOne() - 1)) return 0;
  if (PInNode* node = *slot ? (*slot)->Node(position) : nullptr) {
    if (!node->kept && id == kMenuReverb + static_cast<UINT>(node->catalogueValue)) {
      OpenNodeProperties(node);
      return 1;
    }
    // Removing the only plug-in closes the chain, so the insertion below is given the slot and not
    // a chain pointer.
    RemovePlugInFromSlot(projekt, slot, kSlotMaster, position);
  }
  if (id == kMenuNoEffect) return 1;
  // The new plug-in gets the old place: of three plug-ins with position 1 removed two are left,
  // min(2, 1) - 1 = 0 is the one to follow, and the new one lands at 1.
  const int32_t done = InsertPlugInIntoSlot(projekt, slot, kSlotMaster, index, position);
  char name[128];
  if (done && GetDxPlugInNameAt(index, name) == S_OK) RegisterUsedPlugIn(name);
  return done;
}

}  // namespace

// Creates the attachment on first use. For a mere look at the chain use ObjectPlugInChain, which
// leaves objects without plug-ins untouched.
FilterGraph** ObjectPlugInChainSlot(PlayListEntry* object) {
  auto* data = SideData<PlayListEntry, ObjectSlot>(object, kObjectPlugInsAttachment, true);
  return data ? &data->chain : nullptr;
}

FilterGraph* ObjectPlugInChain(const PlayListEntry* object) {
  auto* data = SideData<PlayListEntry, ObjectSlot>(object, kObjectPlugInsAttachment, false);
  return data ? data->chain : nullptr;
}

// Asking for the slot already marks the track as the chain's owner, even if the caller just reads
// it. Use it on a movie's own tracks: a marked copy would close the shared chain when it is freed.
FilterGraph** TrackPlugInChainSlot(SampleInfo* track) {
  if (!track) return nullptr;
  // The chain closes with the track that used its slot.
  SideData<SampleInfo, TrackSlot>(track, kTrackPlugInsAttachment, true);
  return reinterpret_cast<FilterGraph**>(&track->si_MixChannel.mc_PlugInChain);
}

FilterGraph** MasterPlugInChainSlot(ProjektInfo* movie, int32_t which) {
  // Tested before SideData, so a wrong index creates no attachment.
  if (which < 0 || which > 2) return nullptr;
  auto* data = SideData<ProjektInfo, MovieSlots>(movie, kMoviePlugInsAttachment, true);
  return data ? &data->chains[which] : nullptr;
}

// Unlike MasterPlugInChainSlot this creates nothing, so it suits a const movie and the audio path;
// a movie without an attachment and an index outside 0 to 2 both give null.
FilterGraph* MasterPlugInChain(const ProjektInfo* movie, int32_t which) {
  auto* data = SideData<ProjektInfo, MovieSlots>(movie, kMoviePlugInsAttachment, false);
  return data && which >= 0 && which <= 2 ? data->chains[which] : nullptr;
}

int32_t InsertPlugInIntoSlot(ProjektInfo* projekt, FilterGraph** slot, int32_t slotKind, int32_t index,
                             int32_t position) {
  if (!slot) return 0;
  // -1 means the front, the one possible place in a chain just created.
  int32_t after = -1;
  if (!*slot) {
    CreateChain(slot, projekt, kChainRealtime, slotKind, false);
    if (!*slot) return 0;
  } else {
    // `position` is the place wanted, `after` the plug-in before it. In a chain of three, position
    // 1 gives 0, position 0 gives -1 (the front) and position 4096 is cut to 3 and gives 2 (the
    // end).
    after = std::min((*slot)->Count(), position) - 1;
  }
  FilterGraph* chain = *slot;
  chain->StopChainForEdit();
  const HRESULT result = chain->InsertPlugIn(after, index, nullptr, true);
  chain->RestartChainAfterEdit();
  // The plug-in follows `after`, so it stands at after + 1; for the front that is 0.
  if (result == S_OK) OpenNodeProperties(chain->Node(after + 1));
  // A failed insertion into a chain created above leaves it empty. It is closed again, so that the
  // slot does not keep a chain without plug-ins.
  if (chain->Count() == 0) CloseChain(slot, true);
  return result == S_OK ? 1 : 0;
}

int32_t RemovePlugInFromSlot(ProjektInfo*, FilterGraph** slot, int32_t, int32_t position) {
  FilterGraph* chain = slot ? *slot : nullptr;
  if (!chain) return 0;
  chain->StopChainForEdit();
  // Kept in a local because the chain may be closed before the result is returned.
  const HRESULT result = chain->RemovePlugIn(position, true);
  chain->RestartChainAfterEdit();
  if (chain->Count() == 0) CloseChain(slot, true);
  return result == S_OK ? 1 : 0;
}

int32_t ApplyPlugInMenuChoice(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, uint32_t id,
                              int32_t position) {
  if (!object && !track && (!projekt || !GetMixMaster(projekt))) return 0;
  // The most specific target wins: the object, then its track, then the movie's master.
  FilterGraph** slot = object ? ObjectPlugInChainSlot(object)
                              : track ? TrackPlugInChainSlot(track) : MasterPlugInChainSlot(projekt, 0);
  const int32_t slotKind = object ? kSlotObject : track ? kSlotTrack : kSlotMaster;
  // "No effect" and any plug-in id first clear the position; on an unfilled position SlotCommand
  // does nothing. An id below kMenuNoEffect removes nothing and then fails the index test.
  if (id >= kMenuNoEffect) SlotCommand(projekt, slot, slotKind, position, kSlotRemove);
  if (id == kMenuNoEffect) return 1;
  const int32_t index = static_cast<int32_t>(id) - static_cast<int32_t>(kMenuNoEffect) - 1;
  if (index < 0 || index >= GetPlugInCountPlusOne() - 1) return 0;
  // 4096 is cut to the chain's count, so the plug-in is appended: with two plug-ins in the chain
  // it becomes the one at position 2.
  const int32_t done = InsertPlugInIntoSlot(projekt, slot, slotKind, index, 4096);
  char name[128];
  if (GetDxPlugInNameAt(index, name) == S_OK) RegisterUsedPlugIn(name);
  // While one of the held bits is set, StartProjectChains passes over the object, so they are
  // cleared once it gets a new plug-in. A null object is ignored.
  ReleaseHeldObjectChain(object);
  if (track) track->si_MixChannel.mc_State |= MIXCHANNEL_CHAIN;
  if (!object && !track)
    if (MixMaster* master = GetMixMaster(projekt)) master->mm_Flags |= MIX_MASTER_CHAIN;
  return done;
}

void SwitchOnBuiltInReverb(ProjektInfo* projekt, int32_t type) {
  MixMaster* master = projekt ? GetMixMaster(projekt) : nullptr;
  if (!master) return;
  // The reverb serves one aux bus at a time: switching it on for one clears the other's reverb
  // flag, and the bus's own bypass flag goes off too. The bits 0x1000 and 0x2000 set here are
  // among those IsSlotActive asks for.
  if (type == 3) {
    master->mm_Flags = (master->mm_Flags | 0x2001000u) & ~MIX_AUX2_REVERB & ~MIX_AUX1_REVERB_BYPASS;
  } else if (type == 6) {
    master->mm_Flags = (master->mm_Flags | 0x4002000u) & ~MIX_AUX1_REVERB & ~MIX_AUX2_REVERB_BYPASS;
  }
  // Reached for any other type as well: the flags then stay, but the reverb is still reset and its
  // dialog opened.
  ResetMasterReverb(projekt);
  if (WindowHooks().openReverbDialog) WindowHooks().openReverbDialog(projekt);
}

bool IsSlotActive(ProjektInfo* projekt, int32_t slotId, FilterGraph* chain, int32_t type) {
  const MixMaster* master = projekt ? GetMixMaster(projekt) : nullptr;
  const uint32_t f = master ? master->mm_Flags : 0;
  // While a bus carries the built-in reverb the flags alone decide and the chain is not asked. For
  // type 3 both 0x1000 and 0x200 must be set and the bypass flag clear; with 0x200 missing the
  // answer is false.
  if (type == 3 && (f & MIX_AUX1_REVERB))
    return (f & 0x1000) && (f & 0x200) && !(f & MIX_AUX1_REVERB_BYPASS);
  if (type == 6 && (f & MIX_AUX2_REVERB))
    return (f & 0x2000) && (f & 0x400) && !(f & MIX_AUX2_REVERB_BYPASS);
  int32_t position = -1;
  // The order of the tests matters: FindNodeBySlot fills `position`, which GetNodeMode then reads.
  // The search goes by slot id, which need not equal the place in the chain.
  return chain && chain->FindNodeBySlot(slotId, &position, nullptr) && chain->GetNodeMode(position) != kModeBypassed;
}

void ShowPlugInMenu(ProjektInfo* projekt, HWND window, int x, int y, FilterGraph** slot, uint32_t targetType,
                    const char* currentName, uint32_t) {
  InitDxPlugIns();
  // The low byte of `targetType` is the target's type and 0x1000 a switch that leaves out the
  // plug-in entries: 0x1003 stores type 3 and skips BuildPlugInMenu. The target is stored before
  // the menu is shown because HandlePlugInMenuCommand gets just the chosen id.
  SetPlugInMenuTarget(slot, static_cast<int32_t>(targetType & 0xFF), 0);
  HMENU menu = CreatePopupMenu();
  HMENU submenus[kFolderEntries] = {};
  if (!(targetType & 0x1000)) BuildPlugInMenu(projekt, menu, submenus);
  if (currentName && *currentName) {
    const int32_t count = GetPlugInCountPlusOne() - 1;
    for (UINT id = kMenuNoEffect + 1; id <= kMenuNoEffect + 1 + static_cast<UINT>(count); ++id) {
      char text[256] = {};
      // Lookup by command also searches the popups, so plug-ins inside folders are found from the
      // top menu. Ids without an entry give no text and are passed over; the text has to equal the
      // name exactly.
      if (GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND) <= 0 || std::strcmp(text, currentName) != 0) continue;
      CheckMenuItem(menu, kMenuNoEffect, MF_BYCOMMAND | MF_UNCHECKED);
      CheckMenuItem(menu, id, MF_BYCOMMAND | MF_CHECKED);
      // The folder that holds it, by position.
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // A plain entry has no submenu, and GetMenuState answers -1 for an id that is not in the
        // popup, so just a folder that holds the plug-in gets a check mark.
        HMENU sub = GetSubMenu(menu, i);
        if (sub && GetMenuState(sub, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
          CheckMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_CHECKED);
      }
      break;
    }
  }
  // The menu's messages need a window to go to; without one from the caller the main window takes
  // them.
  HWND owner = window;
  if (!owner)
    if (CWnd* main = AfxGetMainWnd()) owner = main->GetSafeHwnd();
  // The high bit of GetKeyState tells that the left button is down at this moment.
  const UINT button = (GetKeyState(VK_LBUTTON) & 0x8000) ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON;
  // TPM_RETURNCMD is not set, so the choice is not returned here but reaches the owner window as a
  // command. The stored target therefore has to outlive this function.
  TrackPopupMenu(menu, TPM_CENTERALIGN | button, x, y, 0, owner, nullptr);
  // The folders are the menu's popups and go with it.
  DestroyMenu(menu);
}

int32_t HandlePlugInMenuCommand(ProjektInfo* projekt, uint32_t id) {
  FilterGraph** slot = nullptr;
  int32_t type = 0, slotId = 0;
  GetPlugInMenuTarget(&slot, &type, &slotId);
  if (!slot) return 0;
  // Types 3 and 6 are the aux buses, which hold either the built-in reverb or plug-ins. Choosing
  // anything but the reverb clears the bus's reverb and reverb bypass flags.
  if (type == 3 || type == 6) {
    if (id == kMenuReverb) {
      SwitchOnBuiltInReverb(projekt, type);
      // For the chain the reverb counts as "no effect": the code below then removes the plug-in
      // with the menu's slot id and inserts none.
      id = kMenuNoEffect;
    } else if (MixMaster* master = projekt ? GetMixMaster(projekt) : nullptr) {
      master->mm_Flags &= type == 3 ? ~(MIX_AUX1_REVERB | MIX_AUX1_REVERB_BYPASS)
                                    : ~(MIX_AUX2_REVERB | MIX_AUX2_REVERB_BYPASS);
    }
  }
  const int32_t index = static_cast<int32_t>(id) - static_cast<int32_t>(kMenuNoEffect) - 1;
  if (FilterGraph* chain = *slot) {
    int32_t position = -1, value = 0;
    const bool filled = chain->FindNodeBySlot(slotId, &position, &value);
    // Choosing the plug-in that is already there opens its editor; the chain is neither stopped
    // nor changed.
    if (filled && id == kMenuReverb + static_cast<UINT>(value)) {
      OpenNodeProperties(chain->Node(position));
      return 1;
    }
    chain->StopChainForEdit();
    if (filled) chain->RemovePlugIn(position, true);
    if (id != kMenuNoEffect) {
      // After the plug-in with the highest slot id below the menu's.
      int32_t after = -1, best = -1;
      // With slot ids 0, 2 and 5 in the chain and 4 wanted, `best` ends at 2 and `after` at 1, so
      // the new plug-in comes before the one with id 5. If no id is lower, `after` stays -1 and it
      // goes to the front. Kept records are passed over.
      for (int32_t i = 0; i < chain->Count(); ++i) {
        const PInNode* node = chain->Node(i);
        if (!node->kept && node->slotId < slotId && node->slotId > best) {
          best = node->slotId;
          after = i;
        }
      }
      if (chain->InsertPlugIn(after, index, nullptr, true) == S_OK) {
        // The slot id has to be written here, as the next menu command finds the plug-in by it.
        chain->Node(after + 1)->slotId = slotId;
        OpenNodeProperties(chain->Node(after + 1));
      }
    }
    chain->RestartChainAfterEdit();
  } else if (id > kMenuNoEffect && projekt) {
    CreateChain(slot, projekt, kChainRealtime, type, false);
    if (FilterGraph* made = *slot) {
      made->StopChainForEdit();
      const bool ok = made->InsertPlugIn(-1, index, nullptr, false) == S_OK;
      if (ok) made->Node(0)->slotId = slotId;
      made->RestartChainAfterEdit();
      if (ok) OpenNodeProperties(made->Node(0));
    }
  }
  // Both branches can leave an empty chain: the plug-in was removed and none followed, or the
  // insertion failed.
  if (*slot && (*slot)->Count() == 0) CloseChain(slot, true);
  return 1;
}

int32_t ObjectSlotCommand(ProjektInfo* projekt, PlayListEntry* object, int32_t position, int32_t type) {
  if (!object) return 0;
  FilterGraph** slot = ObjectPlugInChainSlot(object);
  if (FilterGraph* chain = ChainAt(slot, position)) {
    // The mode is read before SlotCommand changes it. Editing, or toggling a bypassed plug-in,
    // makes it heard again and releases the object's chain; muting one or asking for its state
    // leaves the held bits alone.
    const bool bypassed = chain->GetNodeMode(position) == kModeBypassed;
    const bool heardAgain = type == kSlotEdit || (type == kSlotToggleMute && bypassed);
    if (heardAgain) ReleaseHeldObjectChain(object);
  }
  return SlotCommand(projekt, slot, kSlotObject, position, type);
}

int32_t TrackSlotCommand(ProjektInfo* projekt, SampleInfo* track, int32_t position, int32_t type, uint32_t) {
  if (!track) return 0;
  // Both commands can make a plug-in heard, so the channel is marked as using its chain. Query and
  // remove leave the flag as it is.
  if (type == kSlotToggleMute || type == kSlotEdit) track->si_MixChannel.mc_State |= MIXCHANNEL_CHAIN;
  return SlotCommand(projekt, TrackPlugInChainSlot(track), kSlotTrack, position, type);
}

int32_t MasterSlotCommand(ProjektInfo* projekt, int32_t position, int32_t type) {
  return projekt ? SlotCommand(projekt, MasterPlugInChainSlot(projekt, 0), kSlotMaster, position, type) : 0;
}

void TrackSlotName(ProjektInfo*, SampleInfo* track, int32_t position, char* text, int32_t length, uint32_t flags) {
  // The final true allows the short name when `flags` asks for it; MasterSlotName passes false and
  // gives the full name either way.
  SlotName(track ? *TrackPlugInChainSlot(track) : nullptr, position, text, length, flags, true);
}

void MasterSlotName(ProjektInfo* projekt, int32_t position, char* text, int32_t length, uint32_t flags) {
  SlotName(MasterPlugInChain(projekt, 0), position, text, length, flags, false);
}

void StopEarlierObjectChains(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    bool holds = false;
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      holds = holds || o == object;
    if (!holds) continue;
    // Touching counts as earlier: for an object that starts at 200, one that ends at 200 has its
    // chain stopped, while one that ends at 201 still overlaps and keeps running.
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      FilterGraph* chain = o == object ? nullptr : ObjectPlugInChain(o);
      if (chain && chain->IsRunning() && o->ple_EndZeit <= object->ple_StartZeit) chain->StopChain();
    }
    // The search ends with the track that holds the object; chains on other tracks are left alone.
    return;
  }
}

void StartProjectChains(ProjektInfo* projekt) {
  if (!projekt || IsMediaProjekt(projekt)) return;
  // When this is off, the loop over the objects checks the format of their chains but does not run
  // them.
  const bool immediate = PlugInManager().immObjectStart;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (FilterGraph* chain = *TrackPlugInChainSlot(track)) {
      chain->CheckChainFormat();
      chain->RunChain();
    }
  }
  ForEachObject(projekt, [&](SampleInfo*, PlayListEntry* object) {
    if (object->ple_StateFlags & kObjectChainHeldBits) return;
    if (FilterGraph* chain = ObjectPlugInChain(object)) {
      // An object read with its movie gets the movie as its owner now.
      if (!chain->Owner()) chain->SetOwner(projekt);
      chain->CheckChainFormat();
      if (immediate && !chain->IsRunning()) chain->RunChain();
    }
  });
  const MixMaster* master = GetMixMaster(projekt);
  const uint32_t flags = master ? master->mm_Flags : 0;
  for (int32_t i = 0; i < 3; ++i) {
    // Flag 0x4000 keeps the first aux chain from starting and 0x8000 the second; the master chain,
    // index 0, is not held back by either.
    if ((i == 1 && (flags & 0x4000)) || (i == 2 && (flags & 0x8000))) continue;
    if (FilterGraph* chain = MasterPlugInChain(projekt, i)) {
      chain->CheckChainFormat();
      chain->RunChain();
    }
  }
  // Created if absent, since a movie may have chains on tracks or objects alone; without `started`
  // StopProjectChains would leave those running.
  if (auto* data = SideData<ProjektInfo, MovieSlots>(projekt, kMoviePlugInsAttachment, true)) data->started = true;
}

void StopProjectChains(ProjektInfo* projekt) {
  if (!projekt || IsMediaProjekt(projekt)) return;
  auto* data = SideData<ProjektInfo, MovieSlots>(projekt, kMoviePlugInsAttachment, false);
  if (!data || !data->started) return;
  for (SampleInfo* track : TracksOf(projekt))
    if (FilterGraph* chain = *TrackPlugInChainSlot(track)) chain->StopChain();
  // The held bits are not asked here as they are at the start: an object may have been given one
  // while its chain was already running.
  ForEachObject(projekt, [](SampleInfo*, PlayListEntry* object) {
    if (FilterGraph* chain = ObjectPlugInChain(object)) chain->StopChain();
  });
  for (FilterGraph* chain : data->chains)
    if (chain) chain->StopChain();
  data->started = false;
}

// Returns 0 when there is no chain. An empty chain is closed; one with plug-ins stays and loses
// just its dialog and the flag that goes with it.
int32_t ReleaseChainSlot(FilterGraph** slot) {
  if (!slot || !*slot) return 0;
  if ((*slot)->Count() == 0) {
    CloseChain(slot, true);
    return 1;
  }
  CloseChainDialog(*slot);
  (*slot)->SetEditFlag(kEditDialogOpen, false);
  return 1;
}

void CloseProjectChains(ProjektInfo* projekt, bool keepObjectChains) {
  if (!projekt || IsMediaProjekt(projekt)) return;
  for (SampleInfo* track : TracksOf(projekt)) CloseChain(TrackPlugInChainSlot(track), true);
  // With `keepObjectChains` the objects keep their chains, while those of the tracks, the master
  // and the aux buses close in either case.
  if (!keepObjectChains)
    ForEachObject(projekt, [](SampleInfo*, PlayListEntry* object) { CloseChain(ObjectPlugInChainSlot(object), true); });
  for (int32_t i = 0; i < 3; ++i) CloseChain(MasterPlugInChainSlot(projekt, i), true);
}

namespace {

using StartFn = decltype(AudioServices::startEffectChains);
// Holds the service that was in place before the installation. StartAll calls it first, so the
// plug-in chains are added to what it does and do not replace it.
StartFn& StartBefore() {
  static StartFn before = nullptr;
  return before;
}
StartFn& StopBefore() {
  static StartFn before = nullptr;
  return before;
}

void StartAll(ProjektInfo* projekt, uint32_t flags) {
  if (StartBefore()) StartBefore()(projekt, flags);
  StartProjectChains(projekt);
}

void StopAll(ProjektInfo* projekt, uint32_t flags) {
  if (StopBefore()) StopBefore()(projekt, flags);
  StopProjectChains(projekt);
}

}  // namespace

namespace {

using FeedFn = decltype(PlaybackPeerServices::feedEffectPreview);

// The other previews' feeders are whoever filled the member before.
FeedFn& PreviewFeederBefore() {
  static FeedFn before = nullptr;
  return before;
}

bool FeedOfflinePreview(PlayUnit* unit, int32_t playMode) {
  // The offline preview is asked first, and just in its own play mode. If it does not take the
  // block, the earlier feeder gets it; false means that neither did.
  if (playMode == PLAY_MODE_EFFECT_PREVIEW && ProcessOfflinePreviewBlock(unit)) return true;
  FeedFn before = PreviewFeederBefore();
  return before ? before(unit, playMode) : false;
}

}  // namespace

void InstallPlugInHostServices() {
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) {
    // The test makes a second installation harmless: without it this feeder would be saved as its
    // own predecessor and call itself without end. The start and stop services below are guarded
    // in the same way.
    if (peers.feedEffectPreview != &FeedOfflinePreview) PreviewFeederBefore() = peers.feedEffectPreview;
    peers.feedEffectPreview = &FeedOfflinePreview;
  });
  // Of the three kinds just this one has a copy function, so a copied object gets a chain of its
  // own. A copied track gets no marker and so does not close the chain it shares.
  RegisterAttachmentKind<PlayListEntry>({kObjectPlugInsAttachment, nullptr, &CopyObjectSlot, &FreeObjectSlot});
  RegisterAttachmentKind<ProjektInfo>({kMoviePlugInsAttachment, nullptr, nullptr, &FreeMovieSlots});
  RegisterAttachmentKind<SampleInfo>({kTrackPlugInsAttachment, nullptr, nullptr, &FreeTrackSlot});
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.settleTrackPlugInChains = &SettleTrackChains;
  });
  AudioServiceSlot().Update([](AudioServices& audio) {
    if (audio.startEffectChains != &StartAll) StartBefore() = audio.startEffectChains;
    if (audio.stopEffectChains != &StopAll) StopBefore() = audio.stopEffectChains;
    audio.startEffectChains = &StartAll;
    audio.stopEffectChains = &StopAll;
    audio.hasObjectPlugInChain = [](PlayListEntry* object) {
      const FilterGraph* chain = ObjectPlugInChain(object);
      // A chain without plug-ins counts as none.
      return chain && chain->Count() > 0;
    };
    audio.runObjectPlugInChain = [](PlayListEntry* object, void* buffer, int32_t bytes) {
      ProcessObjectChain(object, buffer, bytes, ObjectPlugInChain(object));
    };
    audio.runTrackPlugInChain = [](ProjektInfo*, SampleInfo* track, void* buffer, int32_t bytes) {
      // The field is read directly, because TrackPlugInChainSlot could create an attachment while
      // audio is being processed. `track` must not be null.
      ProcessTrackChain(buffer, bytes, static_cast<FilterGraph*>(track->si_MixChannel.mc_PlugInChain));
    };
    audio.runMasterPlugInChain = [](ProjektInfo* projekt, int32_t which, void* buffer, int32_t bytes) {
      ProcessTrackChain(buffer, bytes, MasterPlugInChain(projekt, which));
    };
    audio.chainEffectName = [](ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index, char* name,
                               int32_t size) {
      // Kept records are refused too; `name` is then left untouched.
      const PInNode* node = MixerSlotNode(projekt, track, kind, index);
      if (!node) return false;
      // A track's button is narrow: it shows the short name.
      std::snprintf(name, static_cast<size_t>(size), "%s", track && node->shortName[0] ? node->shortName : node->name);
      return true;
    };
    audio.isChainEffectActive = [](ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) {
      const PInNode* node = MixerSlotNode(projekt, track, kind, index);
      // Solo counts as active, like every mode but bypassed.
      return node && node->mode != kModeBypassed;
    };
    audio.toggleChainEffect = [](ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) {
      // SlotCommand by itself would also accept a kept record; this test keeps it out.
      if (MixerSlotNode(projekt, track, kind, index))
        SlotCommand(projekt, MixerChainSlot(projekt, track, kind), track ? kSlotTrack : kSlotMaster, index,
                    kSlotToggleMute);
    };
    audio.openChainEffectEditor = [](ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) {
      const MixMaster* master = GetMixMaster(projekt);
      const uint32_t routed = kind == 3 ? MIX_AUX1_REVERB : kind == 6 ? MIX_AUX2_REVERB : 0;
      // A bus that carries the built-in reverb opens the reverb's dialog, and its chain is not
      // touched even when no dialog hook is set.
      if (!track && routed && master && (master->mm_Flags & routed)) {
        if (WindowHooks().openReverbDialog) WindowHooks().openReverbDialog(projekt);
        return;
      }
      if (MixerSlotNode(projekt, track, kind, index))
        SlotCommand(projekt, MixerChainSlot(projekt, track, kind), track ? kSlotTrack : kSlotMaster, index, kSlotEdit);
    };
    audio.showPluginMenu = [](ProjektInfo* projekt, SampleInfo* track, int32_t mode, int32_t index, void* owner,
                              int32_t x, int32_t y) {
      const bool masterSlot = !track && mode == kMixerMasterSlotMenu;
      const int32_t kind = track || masterSlot ? 0 : mode;
      FilterGraph** slot = MixerChainSlot(projekt, track, kind);
      // Just the master's slot menu looks at a place of its own; the other menus take the first
      // plug-in as the current one. Mode 0x4002 with index 2 looks at position 2 of the master,
      // mode 3 at position 0 of the first aux bus.
      const PInNode* node = MixerSlotNode(projekt, track, kind, masterSlot ? index : 0);
      const uint32_t target = track ? kSlotTrack : (kind == 3 || kind == 6) ? static_cast<uint32_t>(kind) : kSlotMaster;
      // The master's plug-in slots are taken by their place in the chain.
      MasterSlotMenuPosition() = masterSlot ? std::max(index, 0) : -1;
      ShowPlugInMenu(projekt, static_cast<HWND>(owner), x, y, slot, target, node ? node->name : nullptr, 0);
    };
    audio.resetMasterPlugIns = [](ProjektInfo* projekt) {
      FilterGraph* chain = MasterPlugInChain(projekt, 0);
      for (int32_t i = 0; chain && i < chain->Count(); ++i) {
        PInNode* node = chain->Node(i);
        // Without an instance there are no controls to reset.
        if (node->kept || !node->instance) continue;
        const auto& controls = node->instance->Description().controls;
        for (size_t c = 0; c < controls.size(); ++c)
          node->instance->SetControl(static_cast<int32_t>(c), controls[c].defaultValue);
      }
      if (chain) RefreshChainDialog(chain);
    };
    audio.runPlugInMenuCommand = [](ProjektInfo* projekt, uint32_t id) {
      // A master slot's choice only while that menu's target is still the
      // master chain (another menu may have been shown since).
      FilterGraph** target = nullptr;
      GetPlugInMenuTarget(&target, nullptr, nullptr);
      const int32_t masterPosition =
          projekt && target == MasterPlugInChainSlot(projekt, 0) ? MasterSlotMenuPosition() : -1;
      // Used up at once, so that a later command from another menu cannot pick up this position.
      MasterSlotMenuPosition() = -1;
      const bool done = masterPosition >= 0 ? ChooseMasterSlotPlugIn(projekt, masterPosition, id) != 0
                                            : HandlePlugInMenuCommand(projekt, id) != 0;
      // A track's or the master's chain that came or went changes the mixer's flags.
      FilterGraph** slot = nullptr;
      // Read again to see what the command left behind: a chain in the slot sets the flag, an
      // empty slot clears it. This relies on CloseChain leaving null in the slot.
      GetPlugInMenuTarget(&slot, nullptr, nullptr);
      if (projekt)
        for (SampleInfo* track : TracksOf(projekt))
          if (slot == TrackPlugInChainSlot(track)) {
            if (*slot) track->si_MixChannel.mc_State |= MIXCHANNEL_CHAIN;
            else track->si_MixChannel.mc_State &= ~MIXCHANNEL_CHAIN;
          }
      if (MixMaster* master = projekt ? GetMixMaster(projekt) : nullptr;
          master && slot == MasterPlugInChainSlot(projekt, 0)) {
        if (*slot) master->mm_Flags |= MIX_MASTER_CHAIN;
        else master->mm_Flags &= ~MIX_MASTER_CHAIN;
      }
      return done;
    };
  });
  OfflineProcessServiceSlot().Update([](OfflineProcessServices& offline) {
    offline.applyPluginChain = &ApplyPlugInChainToMedia;
  });
  EffectChunkServiceSlot().Update([](EffectChunkServices& chunks) {
    chunks.objectPlugInChunk = [](PlayListEntry* object) {
      FilterGraph* chain = ObjectPlugInChain(object);
      // An absent or empty chain gives no bytes.
      return chain && chain->Count() > 0 ? ChainChunkBytes(chain) : std::vector<uint8_t>{};
    };
    chunks.loadObjectPlugInChunk = [](PlayListEntry* object, const uint8_t* data, size_t size) {
      FilterGraph** slot = ObjectPlugInChainSlot(object);
      // Read before the object is in its movie: the owner comes at playback.
      if (slot && !*slot) LoadChainFromBytes(data, size, nullptr, slot, kChainRealtime, kSlotObject);
    };
    chunks.trackPlugInChunk = [](SampleInfo* track) {
      FilterGraph* chain = track ? *TrackPlugInChainSlot(track) : nullptr;
      return chain && chain->Count() > 0 ? ChainChunkBytes(chain) : std::vector<uint8_t>{};
    };
    chunks.loadTrackPlugInChunk = [](ProjektInfo* movie, SampleInfo* track, const uint8_t* data, size_t size) {
      FilterGraph** slot = TrackPlugInChainSlot(track);
      // Loads into an empty slot only, as the loaders for objects and for the master do: writing
      // over a filled one would lose the pointer to a chain that still exists.
      if (slot && !*slot) LoadChainFromBytes(data, size, movie, slot, kChainRealtime, kSlotTrack);
    };
    chunks.masterPlugInChunk = [](ProjektInfo* movie, int32_t which) {
      FilterGraph* chain = MasterPlugInChain(movie, which);
      return chain && chain->Count() > 0 ? ChainChunkBytes(chain) : std::vector<uint8_t>{};
    };
    chunks.loadMasterPlugInChunk = [](ProjektInfo* movie, int32_t which, const uint8_t* data, size_t size) {
      // Outside 0 to 2 the slot is null and nothing is loaded. Inside, 0 makes a master chain, 1
      // and 2 make aux chains.
      FilterGraph** slot = MasterPlugInChainSlot(movie, which);
      if (slot && !*slot)
        LoadChainFromBytes(data, size, movie, slot, kChainRealtime, which == 0 ? kSlotMaster : kSlotAux);
    };
  });
}

void UninstallPlugInHostServices() {
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) {
    // Put back only if this feeder is still the one in place; a feeder installed over it stays.
    if (peers.feedEffectPreview == &FeedOfflinePreview) peers.feedEffectPreview = PreviewFeederBefore();
  });
  PreviewFeederBefore() = nullptr;
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.settleTrackPlugInChains = nullptr;
  });
  AudioServiceSlot().Update([](AudioServices& audio) {
    if (audio.startEffectChains == &StartAll) audio.startEffectChains = StartBefore();
    if (audio.stopEffectChains == &StopAll) audio.stopEffectChains = StopBefore();
    // Cleared after the restore above has read them, and so that a later installation starts
    // without an old predecessor.
    StartBefore() = nullptr;
    StopBefore() = nullptr;
    audio.hasObjectPlugInChain = nullptr;
    audio.runObjectPlugInChain = nullptr;
    // These two are set again and not cleared: track and master chains can still be processed
    // after the other services are gone.
    audio.runTrackPlugInChain = [](ProjektInfo*, SampleInfo* track, void* buffer, int32_t bytes) {
      ProcessTrackChain(buffer, bytes, static_cast<FilterGraph*>(track->si_MixChannel.mc_PlugInChain));
    };
    audio.runMasterPlugInChain = [](ProjektInfo* projekt, int32_t which, void* buffer, int32_t bytes) {
      ProcessTrackChain(buffer, bytes, MasterPlugInChain(projekt, which));
    };
  });
  EffectChunkServiceSlot().Update([](EffectChunkServices& chunks) {
    chunks.objectPlugInChunk = nullptr;
    chunks.loadObjectPlugInChunk = nullptr;
    chunks.trackPlugInChunk = nullptr;
    chunks.loadTrackPlugInChunk = nullptr;
    chunks.masterPlugInChunk = nullptr;
    chunks.loadMasterPlugInChunk = nullptr;
  });
  // From here on SideData answers null for these kinds: object and movie slots can no longer be
  // reached, and tracks get no new markers.
  UnregisterAttachmentKind<PlayListEntry>(kObjectPlugInsAttachment);
  UnregisterAttachmentKind<ProjektInfo>(kMoviePlugInsAttachment);
  UnregisterAttachmentKind<SampleInfo>(kTrackPlugInsAttachment);
}

}  // namespace dxp
