// Copies and backups of an effect: DuplicateEffect (a reference or a real
// copy), the working copy that stands in for an effect while a dialog
// changes it (BackupEffect, restored or discarded later), the copy of one
// effect's settings onto another of the same type, and the replacement of an
// effect held in a slot.
#include <algorithm>
#include <cstdint>

#include "audiofx/audioeffect/AEDataBuffer.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/AudioParameter.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/effects/EchoDelay.h"
#include "core/log/Logger.h"

namespace {

// Accepts null and then does nothing, which lets BackupEffect lock a record's container without
// asking whether there is one. The reason number is kept because the unlock has to name the same
// one as the lock.
class EffectLockScope {
 public:
  EffectLockScope(CAudioEffect* effect, int32_t reason) : m_effect(effect), m_reason(reason) {
    if (m_effect) m_effect->LockEffect(reason, true);
  }
  ~EffectLockScope() {
    if (m_effect) m_effect->UnlockEffect(m_reason);
  }
  EffectLockScope(const EffectLockScope&) = delete;
  EffectLockScope& operator=(const EffectLockScope&) = delete;

 private:
  CAudioEffect* m_effect;
  int32_t m_reason;
};

// The audio engine's lock, taken before any effect's lock: playback takes it
// before it runs a chain, so that order keeps both sides apart.
class PlaybackLockScope {
 public:
  PlaybackLockScope() { EnterAudioPlaybackLock(); }
  ~PlaybackLockScope() { LeaveAudioPlaybackLock(); }
  PlaybackLockScope(const PlaybackLockScope&) = delete;
  PlaybackLockScope& operator=(const PlaybackLockScope&) = delete;
};

// Clears the copy mark of the mode word without notification and puts it
// back at the end of the scope.
class CopyMarkScope {
 public:
  explicit CopyMarkScope(CAudioEffect* effect) : m_effect(effect) {
    // If two scopes cover the same effect, as when container and source are one in
    // CopyEffectSettings, the inner one finds the mark already gone and leaves restoring it to the
    // outer one.
    m_had = effect->TestModeBits(AFX_MODE_COPY_MARK);
    if (m_had) effect->SetModeFlags(effect->GetModeFlags() & ~AFX_MODE_COPY_MARK, false);
  }
  ~CopyMarkScope() {
    // The mode word is read again here, so bits set inside the scope survive. With a scope on
    // source and target, the source's mark is not copied, and the target gets back just the mark
    // it had itself.
    if (m_had) m_effect->SetModeFlags(m_effect->GetModeFlags() | AFX_MODE_COPY_MARK, false);
  }
  CopyMarkScope(const CopyMarkScope&) = delete;
  CopyMarkScope& operator=(const CopyMarkScope&) = delete;

 private:
  CAudioEffect* m_effect;
  bool m_had = false;
};

}  // namespace

// Copies values, tags, buffers, properties, mode word and sample rate from a source whose
// parameters are matched by index and whose buffers are matched by id. What exists on one side
// only is skipped. It takes no effect lock itself; its callers hold this effect's or the source's.
void CAudioEffect::TakeSettingsFrom(CAudioEffect* source, bool notifyMode) {
  // An echo takes the source's range set first: its values belong to those
  // ranges.
  if (const int32_t set = GetEchoRangeSetIfEcho(source); set >= 0) SetEchoRangeSetIfEcho(this, set);
  for (int32_t i = 0; i < GetParameterCount(); ++i) {
    if (!source->GetParameterRangeByIndex(i, nullptr, nullptr, nullptr)) continue;
    if (!GetParameterRangeByIndex(i, nullptr, nullptr, nullptr)) continue;
    SetParameterValueByIndex(i, source->GetParameterValueByIndex(i), false, false);
    CAudioParameter* mine = GetParameterRecord(i);
    CAudioParameter* theirs = source->GetParameterRecord(i);
    if (mine && theirs) mine->SetTag(theirs->GetTag());
  }
  source->ForEachParameterBuffer([this](CAudioParameterBuffer* from) {
    CAudioParameterBuffer* to = FindParameterBuffer(from->GetId());
    if (!to) return;
    // Sizes are in bytes. An empty source buffer leaves the target's content alone, but the
    // target's access is released in either case.
    const int32_t size = from->GetBufferSizeBytes(false);
    const void* data = from->GetBufferPointer(0, false);
    if (data && size > 0) to->SetBufferData(data, size, 0, 1, size != to->GetBufferSizeBytes(false), false);
    to->ReleaseAccess();
  });
  m_properties = source->m_properties;
  SetModeFlags(source->GetModeFlags(), notifyMode);
  // The marks are not simply mirrored: EFFECT_DEFAULT can only be added here, the other two only
  // removed. A source that is marked as changed does not make this effect changed.
  if (source->HasStateFlag(EFFECT_DEFAULT)) SetStateFlag(EFFECT_DEFAULT);
  if (!source->HasStateFlag(EFFECT_SETTINGS_CHANGED)) ClearStateFlag(EFFECT_SETTINGS_CHANGED);
  if (!source->HasStateFlag(EFFECT_WAS_RESETED)) ClearStateFlag(EFFECT_WAS_RESETED);
  m_sampleRate = source->m_sampleRate;
}

// Without 0x4 the answer is this same effect with one more use, which the caller gives back
// through CloseEffect. With 0x4 it is a new effect with the same settings, or null. Flag 0x20
// looks at a pending backup: a tagged one is freed, an untagged one forces a real copy. Flag 0x2
// lets virtual types be made as well.
CAudioEffect* CAudioEffect::DuplicateEffect(uint32_t flags) {
  // A tagged backup goes first, outside this effect's lock (the kept
  // effect is locked on its own).
  if ((flags & 0x20) && m_backup) {
    if (m_backup->tag) {
      FreeBackupRecord(nullptr);
    } else {
      flags |= 0x4;
    }
  }
  EffectLockScope lock(this, 3);
  if (!(flags & 0x4)) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ++m_useCount;
    return this;
  }
  // Playback started by the user is ended before the state is read, because a real copy is made
  // only in state EFFECT_OPENED.
  if (HasStateFlag(EFFECT_USER_LOCAL_STARTED)) StopUserLocalPlay();
  const uint32_t state = GetState();
  if (state == EFFECT_CALC || state == EFFECT_CALC_ASYNCH) {
    TraceLog("error CAudioEffect::DuplicateEffect() - %s : effect in calc state, aborting\n", GetEffectName());
    return nullptr;
  }
  if (state != EFFECT_OPENED) {
    TraceLog("error CAudioEffect::DuplicateEffect()- %s : effect in unknown state, aborting\n", GetEffectName());
    return nullptr;
  }
  // Without flag 0x2 a type registered as virtual cannot be made, so its real copy, and with it a
  // backup, fails here.
  CAudioEffect* copy = CreateAudioEffect(GetTypeId(), nullptr, (flags & 0x2) ? kCreateVirtualEffects : 0);
  if (!copy) return nullptr;
  {
    CopyMarkScope mine(this);
    CopyMarkScope theirs(copy);
    // Type 150 takes the mode word over without notification; all other types notify.
    copy->TakeSettingsFrom(this, GetTypeId() != 150);
  }
  return copy;
}

// The copy moves into the place of this effect, while this effect lives on as record->kept and the
// record hangs on the copy. On success the copy owns the record. On null the record stays with the
// caller, who has to free it.
CAudioEffect* CAudioEffect::BackupEffect(AudioEffectBackup* record) {
  if (!record) return nullptr;
  const uint32_t state = GetState();
  if (state == EFFECT_CALC || state == EFFECT_CALC_ASYNCH) {
    TraceLog("CAudioEffect::BackupEffect (%s 0x%p) error: effect is in calc state\n", GetEffectName(),
             static_cast<void*>(this));
    return nullptr;
  }
  PlaybackLockScope playback;
  EffectLockScope containerLock(record->container, 10);
  EffectLockScope lock(this, 11);
  CAEDataBuffer* taken = nullptr;
  // Playback goes on from the same point: with input at 5000 and output at 3000 the copy later
  // starts with input 2000 and output 0 on the rewound buffer.
  const int64_t readAhead = std::max<int64_t>(0, m_inputPosition - m_outputPosition);
  // The buffer has to be taken out now, since the DuplicateEffect(0x4) below stops the user's
  // local play.
  if (HasStateFlag(EFFECT_USER_LOCAL_STARTED) && m_dataBuffer && m_dataBuffer->GetPreviewBytes() > 0) {
    taken = m_dataBuffer;
    m_dataBuffer = nullptr;
    taken->RewindToPreview();
  }
  CAudioEffect* copy = DuplicateEffect(0x4);
  if (!copy) {
    if (taken != m_dataBuffer) delete taken;
    return nullptr;
  }
  // This reference must exist before the swap. ReplaceEffectInSlot closes the one the slot held,
  // and without a second one this effect could be freed with nothing left to restore.
  record->kept = DuplicateEffect(0);
  if (record->container) {
    auto* chain = static_cast<CAudioEffChain*>(record->container);
    chain->ReplaceEffect(this, copy, true);
    // Swapping in a working copy is not a change of settings, so the chain must not stay marked by
    // it.
    chain->ClearStateFlag(EFFECT_SETTINGS_CHANGED);
  } else if (record->location) {
    // The copy is started before this effect stops, with a copy of its play info.
    // ReplaceEffectInSlot then finds the old effect stopped and has no play state left to move.
    if (HasStateFlag(EFFECT_GLOBAL_PLAYING) && !copy->HasStateFlag(EFFECT_GLOBAL_PLAYING)) {
      AudioPlayInfo info = m_playInfo;
      copy->GlobalPlayStart(&info);
    }
    if (HasStateFlag(EFFECT_LOCAL_PLAYING)) LocalPlayStop();
    if (HasStateFlag(EFFECT_GLOBAL_PLAYING)) GlobalPlayStop();
    ReplaceEffectInSlot(record->location, copy, true);
  }
  copy->m_backup = record;
  if (taken) {
    delete copy->m_dataBuffer;
    copy->m_dataBuffer = taken;
    copy->m_inputPosition = readAhead;
    copy->m_outputPosition = 0;
  }
  return copy;
}

CAudioEffect* CAudioEffect::BackupEffectAt(CAudioEffect** location, uint8_t tag) {
  auto* record = new AudioEffectBackup;
  record->location = location;
  record->tag = tag;
  CAudioEffect* copy = BackupEffect(record);
  // BackupEffect gives null only before it sets record->kept, so there is no reference to close
  // here.
  if (!copy) delete record;
  return copy;
}

CAudioEffect* CAudioEffect::BackupEffectInChain(CAudioEffect* chain, uint8_t tag) {
  // A plain chain answers kind 2. A compound chain answers kind 3 and is refused.
  if (!chain || chain->GetEffectKind() != 2) return nullptr;
  PlaybackLockScope playback;
  EffectLockScope lock(chain, 0);
  chain->LockEffectList();
  bool found = false;
  // Being of the same type is not enough: the search goes on until it meets this very effect, as a
  // chain may hold several of one type.
  for (CAudioEffect* m = chain->FindFirstEff(GetTypeId(), 64); m && !found; m = chain->FindNextEff(GetTypeId(), 64)) {
    found = m == this;
  }
  chain->UnlockEffectList();
  if (!found) return nullptr;
  auto* record = new AudioEffectBackup;
  // The record's own reference keeps the chain alive until the backup is restored or discarded;
  // FreeBackupRecord closes it.
  record->container = chain->DuplicateEffect(0);
  record->tag = tag;
  CAudioEffect* copy = BackupEffect(record);
  if (!copy) {
    if (record->kept) record->kept->CloseEffect();
    record->container->CloseEffect();
    delete record;
  }
  return copy;
}

// Null means this effect's own record, which is unhooked first; a given record was already
// unhooked by the caller. Backups can be nested: if A was backed up as B and B as C, discarding on
// C closes B and hands B's record to C, so A can still be restored.
int32_t CAudioEffect::FreeBackupRecord(AudioEffectBackup* record) {
  const bool own = record == nullptr;
  if (own) {
    EffectLockScope lock(this, 13);
    record = m_backup;
    m_backup = nullptr;
  }
  if (!record) return 0;
  AudioEffectBackup* inner = nullptr;
  if (own && record->kept) {
    EffectLockScope lock(record->kept, 14);
    inner = record->kept->m_backup;
    record->kept->m_backup = nullptr;
  }
  // Both are closed while no effect lock of this method is held, since closing may free them.
  if (record->kept) record->kept->CloseEffect();
  if (record->container) record->container->CloseEffect();
  delete record;
  if (own) {
    EffectLockScope lock(this, 15);
    m_backup = inner;
  }
  return 0;
}

int32_t CAudioEffect::DiscardAudioEffectBackup() {
  // Having no backup is answered with kAfxNoMemory, not with 0.
  if (!m_backup) return kAfxNoMemory;
  return FreeBackupRecord(nullptr);
}

bool CAudioEffect::HasAudioEffectBackup() { return m_backup != nullptr; }

// Puts the kept effect back and closes this copy, so the caller must not touch the copy after a
// non-null answer. With a location or a chain the answer is borrowed, because the slot or chain
// owns the reference. Without either, the caller owns it.
CAudioEffect* CAudioEffect::RestoreAudioEffectBackup(CAudioEffect** location) {
  static const char kFailed[] = "CAudioEffect::RestoreAudioEffectBackup: failed, effect will not be closed\n";
  if (!m_backup || !m_backup->kept) {
    TraceLog(kFailed);
    return nullptr;
  }
  AudioEffectBackup* record = nullptr;
  {
    EffectLockScope lock(this, 16);
    record = m_backup;
  }
  if (location && location != record->location) {
    // Putting the kept effect into a place it never held would leave this
    // copy in its own place as well: refused, the backup stays.
    TraceLog("CAudioEffect::RestoreAudioEffectBackup: warning - the effect is restored to another location\n");
    TraceLog(kFailed);
    return nullptr;
  }
  m_backup = nullptr;
  CAudioEffect* kept = record->kept;
  CAudioEffect* result = nullptr;
  {
    // The engine's lock keeps playback out; this copy's own lock is not
    // taken, so that no effect is locked while the kept one is (a backup
    // locks them the other way round).
    PlaybackLockScope playback;
    EffectLockScope containerLock(record->container, 10);
    if (location) {
      // The old effect is not closed here: it is this copy, still needed below and closed at the
      // very end.
      ReplaceEffectInSlot(location, kept->DuplicateEffect(0), false);
      result = kept;
      if (HasStateFlag(EFFECT_LOCAL_PLAYING)) LocalPlayStop();
      if (HasStateFlag(EFFECT_GLOBAL_PLAYING)) GlobalPlayStop();
    } else if (record->container) {
      CAEDataBuffer* taken = nullptr;
      if (HasStateFlag(EFFECT_USER_LOCAL_STARTED) && m_dataBuffer) {
        taken = m_dataBuffer;
        m_dataBuffer = nullptr;
        taken->RewindToPreview();
      }
      auto* chain = static_cast<CAudioEffChain*>(record->container);
      CAudioEffect* reference = kept->DuplicateEffect(0);
      if (chain->ReplaceEffect(this, reference, false)) {
        result = kept;
      } else {
        // The chain did not take the reference, so it is given back; otherwise the kept effect
        // could never be freed.
        reference->CloseEffect();
      }
      // The sound buffer goes over only if the swap left the kept effect playing locally. In all
      // other cases it is deleted.
      if (taken && result && kept->HasStateFlag(EFFECT_LOCAL_PLAYING)) {
        delete kept->m_dataBuffer;
        kept->m_dataBuffer = taken;
        kept->m_inputPosition = m_inputPosition;
        kept->m_outputPosition = m_outputPosition;
      } else {
        delete taken;
      }
      chain->ClearStateFlag(EFFECT_SETTINGS_CHANGED);
    } else {
      TraceLog("CAudioEffect::RestoreAudioEffectBackup: no location to restore the original effect\n");
      result = kept->DuplicateEffect(0);
    }
    // Closes the record's references on the kept effect and the container; the kept effect
    // survives through the reference handed out above.
    FreeBackupRecord(record);
  }
  if (!result) {
    TraceLog(kFailed);
    return nullptr;
  }
  // Gives up the reference the slot or chain had held. This may free the copy, so only the local
  // result is used afterwards.
  CloseEffect();
  return result;
}

// Looks in the container for an effect of this type, or with 0x40 of the container's own type, and
// takes its settings. The list lock covers just the search and is released before the effects are
// locked. If the search finds this effect itself, the answer is 0 and no settings move.
int32_t CAudioEffect::CopyEffectSettings(CAudioEffect* container, uint32_t flags) {
  if (!container) return kAfxInvalidArgument;
  const int32_t type = (flags & 0x40) ? container->GetTypeId() : GetTypeId();
  container->LockEffectList();
  CAudioEffect* source = container->FindFirstEff(type, 64);
  container->UnlockEffectList();
  if (!source) return kAfxNotInChain;
  EffectLockScope lock(this, 28);
  if (HasStateFlag(EFFECT_USER_LOCAL_STARTED)) StopUserLocalPlay();
  const uint32_t state = GetState();
  if (state == EFFECT_CALC || state == EFFECT_CALC_ASYNCH) {
    TraceLog("eror CAudioEffect::CopyEffectSettings() - %s : effect in calc state, aborting\n", GetEffectName());
    return kAfxNoMemory;
  }
  if (state != EFFECT_OPENED) {
    TraceLog("error CAudioEffect::CopyEffectSettings()- %s : effect in unknown state, aborting\n", GetEffectName());
    return kAfxNoMemory;
  }
  if (source == this) return 0;
  EffectLockScope sourceLock(source, 0);
  CopyMarkScope containerMark(container);
  CopyMarkScope sourceMark(source);
  TakeSettingsFrom(source, true);
  return 0;
}

// The slot takes over the caller's reference on the replacement. Global play moves along with the
// old effect's play info; local play is only stopped. A null slot changes nothing, and the
// replacement then stays with the caller.
void ReplaceEffectInSlot(CAudioEffect** slot, CAudioEffect* replacement, bool closeOld) {
  if (!slot) return;
  CAudioEffect* old = *slot;
  if (old == replacement) {
    // Slot and replacement are two references on one effect; closing one leaves the slot with the
    // other.
    if (old && closeOld) old->CloseEffect();
    return;
  }
  // Under the engine's lock; the two effects are locked one after the other,
  // never one inside the other.
  PlaybackLockScope playback;
  if (old) {
    AudioPlayInfo info;
    bool wasGlobal = false;
    {
      EffectLockScope lock(old, 0);
      info = old->GetPlayInfo();
      wasGlobal = old->HasStateFlag(EFFECT_GLOBAL_PLAYING);
      if (old->HasStateFlag(EFFECT_LOCAL_PLAYING)) old->LocalPlayStop();
      if (wasGlobal) old->GlobalPlayStop();
    }
    if (wasGlobal && replacement && !replacement->HasStateFlag(EFFECT_GLOBAL_PLAYING)) replacement->GlobalPlayStart(&info);
  }
  *slot = replacement;
  // Closed after the slot has changed, so the slot never points to an effect that may be gone.
  if (old && closeOld) old->CloseEffect();
}
