// The audio object of one play list entry: the entry's chains by slot, its
// volume and pan as two channel gains, its tempo answers and the stack of
// apply backups.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectPersistence.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "audiofx/audioobject/AudioObject.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "audio/output/TrackMixing.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "core/events/PlaybackEvent.h"
#include "core/memory/EditModes.h"
#include "core/system/Requesters.h"
#include "model/edit/TempoVolume.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kSimpleTempoType = 141;
// The bit in a sample's kind that this code reads as a MIDI object. Such an object has its speed
// and pitch set through a type 141 wrapper in slot 5, and its slot effects cannot be rendered.
constexpr uint32_t kSimpleTempoSourceKind = 0x8;
constexpr uint32_t kEditModeTempoPitch = 0x4000;
constexpr int32_t kFullVolume = 65535;
constexpr long kNotForThisObjectMessage = 1957;
constexpr uint16_t kAppliedMark = 0x100;
constexpr int32_t kInverseResample = afx::kInverseResampleEffect;

// Answers the entry's chain array and its length. A null entry gives null with a count of 0, so
// loops bounded by the count need no check of their own.
CAudioEffect** EntryChains(PlayListEntry* entry, int32_t* count) {
  *count = 0;
  return entry ? GetObjectChainArray(entry, count) : nullptr;
}

// Two marks mean "no value": the one a fresh backup is filled with, and the one a getter answers
// when it has nothing. Writing either back would set an absurd tempo or pitch, so both are
// filtered out here.
bool Recorded(float value) { return value != kNotRecorded && value != kNoAudioObjectValue; }

// Holds the audio playback lock for a block and gives it back on every way out, early returns
// included. It cannot be copied, since a copy would leave the lock twice.
class AudioLockScope {
 public:
  AudioLockScope() { EnterAudioPlaybackLock(); }
  ~AudioLockScope() { LeaveAudioPlaybackLock(); }
  AudioLockScope(const AudioLockScope&) = delete;
  AudioLockScope& operator=(const AudioLockScope&) = delete;
};

// The movie whose play switches an entry preview changed, what they were,
// and the wait for the preview's end.
struct EntryPreview {
  ProjektInfo* movie = nullptr;
  uint32_t switches = 0;
  events::Subscription finished;
};

// One preview record serves the whole program, because it is static and not a member of an audio
// object. Two entry objects therefore share it, and starting a second preview has to end the
// first.
EntryPreview& Preview() {
  static EntryPreview preview;
  return preview;
}

// Raised just for the duration of the playback toggle in StartPreview, so code called from that
// toggle can tell a preview start from an ordinary one.
std::atomic<bool> g_previewStarting{false};

// Gives the movie its play switches back and forgets the preview. The movie pointer is taken out
// of the record first, so a second call, or one without a preview, finds null and changes nothing.
void EndEntryPreview() {
  EntryPreview& p = Preview();
  ProjektInfo* movie = p.movie;
  p.movie = nullptr;
  p.finished.Reset();
  // The movie may have been closed while the preview ran; its pointer is checked against the
  // loaded ones before anything is written through it.
  if (!movie || !IsLoadedProjekt(movie)) return;
  movie->pi_PlaySwitches = p.switches;
  movie->pi_PlayPLE[0] = movie->pi_PlayPLE[1] = nullptr;
}

}  // namespace

bool IsAudioObjectPreviewStarting() { return g_previewStarting; }

// The base starts with an empty chain array and the container is filled in the body, because
// AttachOwnerChains reads m_entry, which is set after the base is built.
CPlayListEntryAudioObject::CPlayListEntryAudioObject(PlayListEntry* entry)
    : CMultipleEffectChainAudioObjectWithStandardParamChangedHandling(nullptr, 0), m_entry(entry) {
  AttachOwnerChains();
}

// The records go before the base's members: a record's plug-in chain is
// closed here.
CPlayListEntryAudioObject::~CPlayListEntryAudioObject() {
  // Find makes the record the list's current one, which RemoveCurrent then takes out. The record
  // itself is deleted separately, after its effect and its plug-in chain are closed.
  for (TAudioFXBackup* record = m_backups.GetLast(); record; record = m_backups.GetLast()) {
    if (record->effect) record->effect->CloseEffect();
    FreeRecordGraph(record);
    m_backups.Find(record);
    m_backups.RemoveCurrent();
    delete record;
  }
}

// The pointer in the record is cleared before the chain is closed, so a second call for the same
// record does nothing. Once RestoreEntryGraph has moved the chain out, this is a no-op too.
void CPlayListEntryAudioObject::FreeRecordGraph(TAudioFXBackup* record) {
  auto* graph = static_cast<dxp::FilterGraph*>(record->graph);
  record->graph = nullptr;
  if (graph) dxp::CloseChain(&graph, true);
}

void CPlayListEntryAudioObject::AttachOwnerChains() {
  if (!m_entry) return;
  int32_t count = 0;
  CAudioEffect** chains = EntryChains(m_entry, &count);
  FillContainer(chains, count);
}

bool CPlayListEntryAudioObject::IsSimpleTempoEntry() const {
  return m_entry && m_entry->ple_SourceSample && (m_entry->ple_SourceSample->si_Kind & kSimpleTempoSourceKind);
}

// The use held in slot 5 is given back before the new wrapper goes in, otherwise it would be lost.
// The factory may answer null, so readers of the slot check it first.
void CPlayListEntryAudioObject::PutSimpleTempoIntoSlot() {
  ClearSlot(kTempoSlot);
  AudioEffectOwner owner;
  owner.object = m_entry;
  m_slots[kTempoSlot] = CreateAudioEffect(kSimpleTempoType, &owner, 0);
}

// The base runs first because it may fill slot 5 from the chains; the MIDI wrapper then replaces
// whatever it put there. This happens for every selector, even one that names another slot.
int32_t CPlayListEntryAudioObject::UpdateSlotEffects(int32_t selector, bool rebuild) {
  const int32_t result = CMultipleEffectChainAudioObject::UpdateSlotEffects(selector, rebuild);
  // A MIDI object's speed and pitch live in the object itself, whatever its
  // chains hold.
  if (IsSimpleTempoEntry()) PutSimpleTempoIntoSlot();
  return result;
}

ProjektInfo* CPlayListEntryAudioObject::GetProject() { return m_entry ? GetProjektOfObject(m_entry) : nullptr; }

// The handle is the address of the entry's chain pointer, not the chain itself, so it stays the
// same when a backup or a render swaps the chain behind it.
void* CPlayListEntryAudioObject::GetPluginGraphHandle() {
  return m_entry ? static_cast<void*>(dxp::ObjectPlugInChainSlot(m_entry)) : nullptr;
}

// The number picks the answer: 0 is a constant 1, 1 the tempo in BPM, 2 the periods of the media,
// 3 its stretch algorithm, 4 the entry's tempo factor. Anything else, or a missing entry for 1 to
// 3, answers kNoAudioObjectValue, while 4 without an entry answers 1.
double CPlayListEntryAudioObject::GetObjectInfo(int32_t what) {
  if (what == 0) return 1.0;
  if (what == 4) return m_entry ? afx::GetPlayListEntryTempoFactor(m_entry, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, nullptr)
                                : 1.0;
  if (!m_entry) return kNoAudioObjectValue;
  ProjektInfo* media = m_entry->ple_SourceProjekt;
  if (what == 2) return media ? media->pi_Periods : kNoAudioObjectValue;
  if (what == 3) {
    // Just the low byte is the algorithm number: an info of 0x0203 gives 3. Zero counts as no
    // algorithm and is answered as no value.
    const uint32_t algorithm = media ? media->pi_PiRv.pirv_TsAlgoInfo & 0xFF : 0;
    return algorithm ? algorithm : kNoAudioObjectValue;
  }
  if (what != 1) return kNoAudioObjectValue;
  ProjektInfo* projekt = GetProject();
  double bpm = kNoAudioObjectValue;
  const uint32_t kind = m_entry->ple_SourceSample ? m_entry->ple_SourceSample->si_Kind : 0;
  // A MIDI object without the kind bits 0x1, 0x2 and 0x20 takes its tempo from the project around
  // it: the initial BPM if valid, then the movie's BPM, or for other project types the BPM of the
  // header.
  if ((kind & kSimpleTempoSourceKind) && !(kind & (0x1 | 0x2 | 0x20)) && projekt) {
    if (IsValidBPM(projekt->pi_BPMInitial)) {
      bpm = projekt->pi_BPMInitial;
    } else if (projekt->pi_Type == PROJEKT_MOVIE) {
      bpm = projekt->pi_BPM;
    } else {
      bpm = GetProjectBPM(&projekt->pi_PiRv, 0);
    }
  }
  // Tests whether the branch above found a tempo. The mark converts exactly from float to double,
  // so an untouched value differs by 0, while a usual tempo such as 120 is about 3.4e38 away.
  // Without one, the media's header, the media's BPM and the project's BPM are tried in that
  // order.
  if (std::fabs(bpm - kNoAudioObjectValue) <= 1e-6) {
    const double header = media ? GetProjectBPM(&media->pi_PiRv, 0) : 0.0;
    if (media && IsValidBPM(header)) {
      bpm = header;
    } else if (media && IsValidBPM(media->pi_BPM)) {
      bpm = media->pi_BPM;
    } else {
      bpm = projekt ? projekt->pi_BPM : kNoAudioObjectValue;
    }
  }
  return bpm;
}

// Only slot 5 and the all-slots selector matter here. The redraw depends on the entry's flag and
// not on the argument, so a call with changed false still redraws an entry that was marked
// earlier.
void CPlayListEntryAudioObject::SlotChanged(int32_t slot, bool changed) {
  if ((slot != kTempoSlot && slot != SlotSelectorAll) || !m_entry) return;
  if (changed) m_entry->ple_Flags |= PLE_CHANGED;
  if (m_entry->ple_Flags & PLE_CHANGED) {
    if (ProjektInfo* projekt = GetProject()) views::RedrawVisibleTracks(projekt);
  }
}

// Reacts to the parameters of slot 5: 0 is the tempo, 1 the pitch, and -1 stands for both of them.
// The pitch marks the entry as changed only in the tempo/pitch edit mode, and 3 asks the first
// chain for a restart.
void CPlayListEntryAudioObject::SlotParameterChanged(int32_t slot, int32_t id) {
  if (slot != kTempoSlot || !m_entry) return;
  if (id == -1 || id == 0) {
    if (ProjektInfo* projekt = GetProject()) AdaptObjectToProjektTempo(projekt, m_entry, 0);
    m_entry->ple_Flags |= PLE_CHANGED;
  }
  if ((id == -1 || id == 1) && IsEditModeActive(kEditModeTempoPitch)) m_entry->ple_Flags |= PLE_CHANGED;
  if (id == 3) {
    if (CAudioEffect* first = GetObjectChain(m_entry, 0)) first->SetStateFlag(EFFECT_RESTART_REQUESTED);
  }
}

// The entry stores volume and pan, so a gain is worked out on demand: the split gives 0..65535 per
// channel, and 65535 becomes 1.0. The answer -1 means no entry or a channel other than 0 and 1.
float CPlayListEntryAudioObject::GetChannelGain(int32_t channel) {
  if (!m_entry || channel < 0 || channel > 1) return -1.0f;
  int32_t left = 0, right = 0;
  SplitVolumePan(m_entry->ple_Pan, m_entry->ple_Volume, &left, &right);
  return static_cast<float>(channel == 0 ? left : right) / kFullVolume;
}

// One channel cannot be written alone, since the entry keeps volume and pan. Both gains are split
// out, one is replaced and the pair is merged again, which usually moves volume and pan together.
void CPlayListEntryAudioObject::SetChannelGain(int32_t channel, float gain) {
  if (!m_entry || channel < 0 || channel > 1) return;
  const int32_t before = m_entry->ple_Volume;
  // Adding 0.5 before the cut rounds to the nearest step for gains from 0 up: 0.5 becomes 32767.5
  // + 0.5 = 32768, and 1.0 becomes 65535.
  const auto n = static_cast<int32_t>(gain * kFullVolume + 0.5f);
  int32_t left = 0, right = 0;
  SplitVolumePan(m_entry->ple_Pan, m_entry->ple_Volume, &left, &right);
  (channel == 0 ? left : right) = n;
  float pan = 0.0f;
  int32_t volume = 0;
  MergeVolumePan(left, right, &pan, &volume);
  m_entry->ple_Pan = pan;
  SetObjectVolume(m_entry, volume, false, false, false);
  if (m_entry->ple_Volume != before) m_entry->ple_Flags |= PLE_CHANGED;
}

void CPlayListEntryAudioObject::StartPreview() {
  ProjektInfo* movie = GetProject();
  if (!m_entry || !movie) return;
  EntryPreview& p = Preview();
  // A preview still waiting for its end gives its movie its switches back
  // first, so that they are never kept as the preview's own.
  EndEntryPreview();
  p.movie = movie;
  p.switches = movie->pi_PlaySwitches;
  // The switches are replaced as a whole, not added to, so no play option of the movie leaks into
  // the preview. That is why the full old value is kept in the record.
  movie->pi_PlaySwitches = PLAY_SELECTED_OBJECTS_ONLY;
  movie->pi_PlayPLE[0] = m_entry;
  movie->pi_PlayPLE[1] = FindLinkedPartnerObject(movie, m_entry);
  g_previewStarting = true;
  TogglePlayback(movie);
  g_previewStarting = false;
  // Without playback the movie plays as before at once; otherwise its
  // switches come back when the playback ends.
  if (!playback::IsPlaying(movie)) {
    EndEntryPreview();
    return;
  }
  // The handler captures nothing and works on the shared record, so it stays valid if the audio
  // object is deleted while the preview still plays.
  p.finished = events::OnPlaybackEvent().Subscribe([](const PlaybackEvent& e) {
    if (e.event == PLAYBACK_EVENT_STOPPED || e.event == PLAYBACK_EVENT_ONCE_END) EndEntryPreview();
  });
}

int32_t CPlayListEntryAudioObject::SaveEffectsToFile(const char* path) {
  return path && SaveObjectEffectsFile(path, m_entry) ? 0 : -2;
}

bool CPlayListEntryAudioObject::LoadOwnerEffects(const char* path) {
  return m_entry && LoadObjectEffectsFile(path, m_entry);
}

// Apply backups.

void CPlayListEntryAudioObject::CreateApplyBackup() {
  if (!m_container || !m_entry) return;
  auto* record = new TAudioFXBackup;
  if (m_backups.GetCount() > 0) {
    // A nested backup: the first one already saved everything.
    m_backups.AddLast(record);
    return;
  }
  // The first record of the stack does the real work, and this mark tells commit and restore that
  // there is something to discard or put back. Without a container or an entry no record is made
  // at all.
  record->saved = true;
  // The checkpoint is opened before the chains, gains or plug-ins are touched, so the undo step
  // holds the arrangement as it was.
  if (ProjektInfo* projekt = GetProject()) record->heldStep = OpenUndoCheckpoint(projekt);
  int32_t count = 0;
  CAudioEffect** chains = EntryChains(m_entry, &count);
  // These references keep the members alive while the container is changed below; each is closed
  // after the loop.
  std::vector<CAudioEffect*> members = m_container->TakeMemberReferences();
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(members.size()); ++i) {
    CAudioEffect* member = members[i];
    // A placeholder stands for no chain: nothing to back up there.
    if (!chains[i] || chains[i] != member) continue;
    // The copy takes the chain's place in the owner's array and carries the saved original as its
    // backup. The container is switched to the copy as well, because RestoreApplyBackup recognises
    // a backed-up member by comparing the container with the array.
    if (CAudioEffect* copy = member->BackupEffectAt(&chains[i], 0)) {
      m_container->ReplaceEffect(member, copy->DuplicateEffect(0), true);
    }
  }
  for (CAudioEffect* member : members) member->CloseEffect();
  record->leftGain = GetChannelGain(0);
  record->rightGain = GetChannelGain(1);
  record->tempo = record->pitch = kNotRecorded;
  if (IsSimpleTempoEntry()) {
    CAudioEffect* simple = m_slots[kTempoSlot];
    CAudioEffect* temporary = nullptr;
    // Slot 5 may be empty or hold another type. A temporary wrapper then serves to read the tempo
    // and pitch and is closed right after; one held by the slot must not be closed here.
    if (!simple || simple->GetTypeId() != kSimpleTempoType) {
      AudioEffectOwner owner;
      owner.object = m_entry;
      simple = temporary = CreateAudioEffect(kSimpleTempoType, &owner, 0);
    }
    if (simple) {
      record->tempo = simple->GetParameterValueById(0);
      record->pitch = simple->GetParameterValueById(1);
    }
    if (temporary) temporary->CloseEffect();
  }
  SaveEntryGraph(record);
  // The slots still hold uses of effects in the chains that were just set aside. Finding them
  // again makes later parameter changes reach the working copies.
  UpdateSlotEffects(SlotSelectorAll, true);
  // The record joins the stack last, when its gains, tempo and plug-in chain are complete.
  m_backups.AddLast(record);
}

// Moves the entry's plug-in chain into the record and leaves a copy to play, so later edits hit
// the copy. If there was no chain, or an empty one, the record keeps null, and a restore then
// leaves the entry without a chain.
void CPlayListEntryAudioObject::SaveEntryGraph(TAudioFXBackup* record) {
  dxp::FilterGraph** slot = dxp::ObjectPlugInChainSlot(m_entry);
  if (!slot || !*slot) return;
  // An open property window would go on editing the chain that now waits in
  // the record, not the copy the object plays.
  for (int32_t i = 0; i < (*slot)->Count(); ++i) dxp::CloseNodeProperties((*slot)->Node(i));
  AudioLockScope lock;
  if ((*slot)->Count() == 0) {
    // An empty chain is only dropped: there is nothing to keep.
    dxp::CloseChain(slot, true);
    return;
  }
  // The saved chain waits in the record; the entry plays a copy of it.
  dxp::FilterGraph* saved = *slot;
  *slot = nullptr;
  record->graph = saved;
  ProjektInfo* media = m_entry->ple_SourceProjekt;
  // The media's change count is noted before the copy is made and written back if it moved: a
  // count of 7 that rises to 9 while the copy starts is set to 7 again.
  const int32_t changes = media ? GetProjektChangeCount(media) : 0;
  if (dxp::CopyObjectChain(saved->Owner(), saved, slot, dxp::kSlotObject, 0) && *slot) {
    dxp::ReapplyChainSnapshot(*slot);
  }
  // Starting the copy is no change of the media.
  if (media && GetProjektChangeCount(media) != changes) SetProjektChangeCount(media, changes);
}

// Keeps the working state and drops the newest record. A nested record has nothing saved, so the
// chain backups stay until the first record is committed.
void CPlayListEntryAudioObject::CommitApplyBackup() {
  if (TAudioFXBackup* record = m_backups.GetLast()) {
    if (record->saved && m_entry) {
      int32_t count = 0;
      CAudioEffect** chains = EntryChains(m_entry, &count);
      for (int32_t i = 0; i < count; ++i) {
        if (chains[i] && chains[i]->HasAudioEffectBackup()) chains[i]->DiscardAudioEffectBackup();
      }
    }
    FreeRecordGraph(record);
    // Clearing the flag releases the undo step without going back to it, so it becomes an ordinary
    // step of the undo list.
    if (record->heldStep) record->heldStep->pi_StateFlags &= ~PS_UNDO_HELD;
    m_backups.Find(record);
    m_backups.RemoveCurrent();
    if (record->effect) record->effect->CloseEffect();
    delete record;
    // Once the stack is empty, the committed state gets an undo step of its own. Commits of nested
    // records do not add one.
    if (m_backups.GetCount() == 0 && m_entry) {
      if (ProjektInfo* projekt = GetProject()) CreateUndoProjekt(projekt);
    }
  }
  SlotChanged(SlotSelectorAll, true);
}

// Undoes the newest record. For the first record the order is chains, gains, plug-in chain, slots,
// MIDI tempo and pitch, and last the undo step, since going back to that step ends this object's
// hold on its entry.
void CPlayListEntryAudioObject::RestoreApplyBackup() {
  TAudioFXBackup* record = m_backups.GetLast();
  if (!record) return;
  m_backups.Find(record);
  m_backups.RemoveCurrent();
  // A nested record saved nothing: writing its empty gains back would
  // silence the entry.
  if (!record->saved || !m_entry) {
    if (record->effect) record->effect->CloseEffect();
    delete record;
    return;
  }
  int32_t count = 0;
  CAudioEffect** chains = EntryChains(m_entry, &count);
  if (count > 0 && m_container) {
    // The speed factor is taken before the chains are swapped and again afterwards. Only a real
    // difference makes the entry adapt to the project tempo.
    const float tempoBefore = afx::GetPlayListEntryTempoFactor(m_entry, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
    std::vector<CAudioEffect*> members = m_container->TakeMemberReferences();
    for (int32_t i = 0; i < count; ++i) {
      CAudioEffect* member = i < static_cast<int32_t>(members.size()) ? members[i] : nullptr;
      if (!chains[i]) continue;
      CAudioEffect* copy = chains[i];
      CAudioEffect* saved = copy->HasAudioEffectBackup() ? copy->RestoreAudioEffectBackup(&chains[i]) : nullptr;
      // If the container holds the copy, the restored original replaces it there. If it holds
      // something else at this index, that member is removed, so the container does not keep an
      // effect the array no longer has.
      if (saved && member == copy) {
        m_container->ReplaceEffect(member, saved->DuplicateEffect(0), true);
      } else if (saved && member) {
        m_container->RemoveEffect(member, true);
      }
    }
    for (CAudioEffect* member : members) member->CloseEffect();
    SetChannelGain(0, record->leftGain);
    SetChannelGain(1, record->rightGain);
    RestoreEntryGraph(record);
    const float tempoAfter = afx::GetPlayListEntryTempoFactor(m_entry, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
    if (tempoAfter != tempoBefore) SlotParameterChanged(kTempoSlot, 0);
    SlotChanged(kTempoSlot, false);
    // This must come before the tempo and pitch are written: it puts a fresh wrapper into slot 5
    // for a MIDI object, and the values go through that slot.
    UpdateSlotEffects(SlotSelectorAll, true);
    CAudioEffect* simple = m_slots[kTempoSlot];
    if (IsSimpleTempoEntry() && simple && simple->GetTypeId() == kSimpleTempoType) {
      if (Recorded(record->tempo)) SetSlotParameterValue(kTempoSlot, 0, record->tempo, 1);
      if (Recorded(record->pitch)) SetSlotParameterValue(kTempoSlot, 1, record->pitch, 1);
      SlotParameterChanged(kTempoSlot, 0);
      SlotChanged(kTempoSlot, false);
    }
  } else {
    SetChannelGain(0, record->leftGain);
    SetChannelGain(1, record->rightGain);
    RestoreEntryGraph(record);
  }
  if (ProjektInfo* step = record->heldStep) {
    // The project is found through the entry, so it has to be fetched before the entry pointer is
    // cleared.
    ProjektInfo* projekt = GetProject();
    if (projekt) {
      AudioLockScope lock;
      // The undo step brings back copies of the objects: this entry is
      // freed with the arrangement it belonged to.
      m_entry = nullptr;
      RevertToUndoCheckpoint(projekt, step);
    } else {
      // With no project there is nothing to go back to; the step is just released from its hold.
      step->pi_StateFlags &= ~PS_UNDO_HELD;
    }
  }
  if (record->effect) record->effect->CloseEffect();
  FreeRecordGraph(record);
  delete record;
}

// Closes the working copy and gives the chain in the record back to the entry. Clearing the
// record's pointer hands over ownership; otherwise FreeRecordGraph would close the chain that
// plays again. A null in the record leaves the entry without a chain.
void CPlayListEntryAudioObject::RestoreEntryGraph(TAudioFXBackup* record) {
  dxp::FilterGraph** slot = dxp::ObjectPlugInChainSlot(m_entry);
  if (!slot) return;
  AudioLockScope lock;
  dxp::CloseChain(slot, true);
  *slot = static_cast<dxp::FilterGraph*>(record->graph);
  record->graph = nullptr;
}

// Applying slot effects.

void ApplyObjectSlotEffects(ProjektInfo* projekt, PlayListEntry* entry, CAudioEffect* const* chosen, int32_t count,
                            bool keepGraph) {
  if (!entry) return;
  if (entry->ple_SourceSample && (entry->ple_SourceSample->si_Kind & kSimpleTempoSourceKind)) {
    ShowMessageById(kNotForThisObjectMessage, RequesterBox::kOk);
    return;
  }
  if (!projekt) projekt = GetProjektOfObject(entry);
  // Type 1 is a chain. It collects the effects that will be rendered, so they can be reset
  // together after the render.
  auto* applied = static_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
  if (!applied) return;
  auto isChosen = [&](CAudioEffect* effect) {
    // Empty slots arrive as null entries of the array and are skipped, which lets the caller pass
    // its whole slot table.
    for (int32_t i = 0; i < count; ++i) {
      if (chosen[i] && chosen[i] == effect) return true;
    }
    return false;
  };
  // The speed effects left out keep changing the object's speed after the
  // render: the render is told by how much.
  double skippedTempo = 1.0;
  int32_t chainCount = 0;
  CAudioEffect** chains = EntryChains(entry, &chainCount);
  for (int32_t c = 0; c < chainCount; ++c) {
    CAudioEffect* chain = chains[c];
    if (!chain) continue;
    // The list stays locked for the whole walk, because FindFirstEff and FindNextEff step through
    // it one after the other.
    chain->LockEffectList();
    for (CAudioEffect* w = chain->FindFirstEff(0, 0); w; w = chain->FindNextEff(0, 0)) {
      const int32_t type = w->GetTypeId();
      // A chosen effect that has nothing to calculate takes the other branch: it is switched off
      // for the render and gets its state back, but its parameters are not reset.
      bool apply = (isChosen(w) || type == kInverseResample) && w->NeedsCalculation();
      // A resample at factor 1 changes nothing: rendering it would only cost.
      if (apply && type == afx::kResampleEffect && w->IsEffectOn(false) &&
          std::fabs(w->GetParameterValueById(0) - 1.0f) <= 1e-6f) {
        apply = false;
      }
      if (apply) {
        CAudioEffect* taken = w->DuplicateEffect(type == kInverseResample ? 0x4 : 0);
        if (taken) {
          taken->SetModeBits(kAppliedMark, false);
          applied->AddEffect(taken);
        }
      } else {
        const bool speed = type == afx::kTempoPitchEffect || type == afx::kResampleEffect || type == kInverseResample;
        // The factor is read before the effect is switched off below, otherwise it would no longer
        // count. Two left-out speed effects at 1.5 and 2.0 tell the render 3.0, while one that was
        // already off adds nothing.
        if (speed && w->IsEffectOn(false)) skippedTempo *= w->GetParameterValueById(0);
        w->SetEffectOn(false, true, true);
      }
    }
    chain->UnlockEffectList();
  }
  // Looks at the collected effects, not the entry's chains, so it is true only if a tempo or
  // resample effect is part of this render. The algorithm is noted now, because the reset after
  // the render may change it.
  const bool tempoApplied = applied->FindFirstEff(afx::kTempoPitchEffect, 0x40) ||
                            applied->FindFirstEff(afx::kResampleEffect, 0x40);
  const uint32_t algorithm =
      tempoApplied ? afx::GetPlayListEntryTSPSResAlgorithm(entry, TSPS_RES_FLAG_USER_DEFINED_EFFECT) : 0;
  dxp::FilterGraph* detached = nullptr;
  // With keepGraph the pointer stays null and both plug-in blocks are skipped, so the plug-in
  // chain remains in place. Otherwise it is taken off the entry for the render and put back
  // afterwards.
  dxp::FilterGraph** graph = keepGraph ? nullptr : dxp::ObjectPlugInChainSlot(entry);
  if (graph) {
    AudioLockScope lock;
    detached = *graph;
    *graph = nullptr;
  }
  if (projekt) {
    // The factor is set outside this function's own data, so it goes back to 1.0 right after the
    // render; a later render would otherwise be told a speed that is not its own.
    SetTempoCompensationFactor(skippedTempo);
    ApplyObjectAudioFX(projekt, entry, false);
    SetTempoCompensationFactor(1.0);
  }
  // The array and its length are read again here, so nothing relies on the pointer taken before
  // the render.
  chains = EntryChains(entry, &chainCount);
  for (int32_t c = 0; c < chainCount; ++c) {
    CAudioEffect* chain = chains[c];
    if (!chain) continue;
    chain->RestoreEffectOn();
    // The invisible resample was rendered into the media: it must not play
    // a second time.
    if (CAudioEffect* inverse = chain->FindFirstEff(kInverseResample, 0x40)) {
      if (inverse->IsEffectOn(false)) inverse->SetEffectOn(false, true, false);
    }
  }
  if (graph) {
    AudioLockScope lock;
    *graph = detached;
  }
  // The reset runs while the effects are still in the collecting chain. After that each one is
  // switched off, loses its mark and has its reference closed, and the chain itself is closed
  // last.
  applied->ResetParameters();
  for (CAudioEffect* member : applied->TakeMemberReferences()) {
    member->SetEffectOn(false, true, false);
    member->ClearModeBits(kAppliedMark, false);
    member->CloseEffect();
  }
  applied->CloseEffect();
  // Puts back the user's stretch algorithm if the render or the reset changed it.
  if (tempoApplied && afx::GetPlayListEntryTSPSResAlgorithm(entry, TSPS_RES_FLAG_USER_DEFINED_EFFECT) != algorithm) {
    afx::SetPlayListEntryTSPSResAlgorithm(entry, static_cast<int32_t>(algorithm), TSPS_RES_FLAG_USER_DEFINED_EFFECT);
  }
}

// Every filled slot of this object counts as chosen, and the in-progress flag spans the whole
// render. The final call marks the entry as changed even if the render was refused.
void CPlayListEntryAudioObject::ApplySlotEffects(bool keepGraph) {
  SetApplyInProgress(true);
  ApplyObjectSlotEffects(GetProject(), m_entry, m_slots, kAudioObjectSlotCount, keepGraph);
  SetApplyInProgress(false);
  SlotChanged(SlotSelectorAll, true);
}
