// How sound goes through a CAudioEffect: the play spans, the synchronous and
// asynchronous entries, the input it pulls, latency, reconfiguration and the
// format conversions.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/output/AudioEngine.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "core/log/Logger.h"

namespace {

// The result is compared with single modes by ==, so a value with two mode bits set matches none
// of them and GlobalPlayStart refuses it. Flags outside the mask, such as AFX_PLAY_FILL_INPUT in
// PullInput, have to be tested on info.mode itself.
uint32_t PlayMode(const AudioPlayInfo& info) { return info.mode & AFX_PLAY_MODES; }

// In these two modes DoEffect writes the caller's bytes into m_dataBuffer first, and the
// calculation then reads them from there instead of asking a fill callback.
bool IsSynchronBuffered(uint32_t mode) { return mode == AFX_PLAY_SYNCHRON_OFFSET || mode == AFX_PLAY_SYNCHRON_LATENCY; }

// Holds the effect's lock for a scope, with the reason of the operation.
class EffectLock {
 public:
  // These scopes nest: DoEffect holds reason 8 while LocalPlayStart takes 6 and DoAsynchronEffect
  // takes 9. The code therefore relies on a lock that the same thread can take again.
  EffectLock(CAudioEffect* effect, int32_t reason) : m_effect(effect), m_reason(reason) {
    m_effect->LockEffect(reason, true);
  }
  // Unlocking in the destructor covers the many early returns below, and it hands back the same
  // reason that was used for locking.
  ~EffectLock() { m_effect->UnlockEffect(m_reason); }
  EffectLock(const EffectLock&) = delete;
  EffectLock& operator=(const EffectLock&) = delete;

 private:
  CAudioEffect* m_effect;
  int32_t m_reason;
};

}  // namespace

// Makes a record that outlives the caller's: the fields are copied, and the data block is
// duplicated by its size. Returns null for a null record, for a size of 0 or less, and when the
// block can't be allocated.
AfxOwnerData* CloneOwnerData(const AfxOwnerData* record) {
  if (!record) return nullptr;
  if (record->size <= 0) {
    TraceLog("AEICloneSpecificData warning: this data can not be cloned because of missing size\n");
    return nullptr;
  }
  auto* copy = new AfxOwnerData(*record);
  copy->data = std::malloc(static_cast<size_t>(record->size));
  if (!copy->data) {
    delete copy;
    return nullptr;
  }
  if (record->data) {
    std::memcpy(copy->data, record->data, static_cast<size_t>(record->size));
  } else {
    // A record that gives a size but no data yields a zeroed block, so the copy's data is non-null
    // whenever a copy is returned.
    std::memset(copy->data, 0, static_cast<size_t>(record->size));
  }
  // FreeOwnerData skips records without this mark, so without it the copy would leak.
  copy->owned = true;
  return copy;
}

// A record that isn't owned is left alone, and so is the caller's pointer to it; it becomes null
// only when something was freed.
void FreeOwnerData(AfxOwnerData** record) {
  if (!record || !*record || !(*record)->owned) return;
  // The release callback runs while the block still exists. It may drop what the block refers to
  // but must not free the block itself, because std::free follows.
  if ((*record)->release && (*record)->data) (*record)->release((*record)->data);
  std::free((*record)->data);
  delete *record;
  *record = nullptr;
}

// Prepares a context for a new run. In processing mode 1 the float buffer gets the given number of
// zeros, a negative count being taken as 0; in other modes the buffer is left as it is.
int32_t InitAsynchronContext(AfxFillContext* context, int32_t samples) {
  context->markers.clear();
  if (context->processingMode == 1) {
    context->floatBuffer.assign(static_cast<size_t>(std::max(samples, 0)), 0.0f);
  }
  context->flags &= ~0x7u;
  context->requestPosition = 0;
  context->positionCount = 0;
  return 1;
}

void ReleaseAsynchronContext(AfxFillContext* context) {
  context->markers.clear();
  context->floatBuffer.clear();
  context->flags &= ~0x3u;
  // A record lent by CallFillFunction belongs to the caller, so just the clone made in
  // SetFillFunction is freed. The pointer is cleared in both cases so that no stale record stays
  // behind.
  if (context->ownsOwner) FreeOwnerData(&context->owner);
  context->owner = nullptr;
  context->ownsOwner = false;
}

// The play spans.

int32_t CAudioEffect::StartUserGlobalPlay() {
  // Repeated calls are harmless: DoAsynchronEffect calls this before each calculation, and the
  // flag makes every call after the first successful one return at once.
  if (HasStateFlag(EFFECT_USER_GLOBAL_STARTED)) return 0;
  const int32_t result = UserGlobalPlayStart();
  if (result < 0) return result;
  // The flag is set after the hook has succeeded, so a failed start can be tried again. Changes
  // requested while the hook ran are applied next, and the data buffer is created last if there is
  // none yet.
  SetStateFlag(EFFECT_USER_GLOBAL_STARTED);
  ApplyReconfigure();
  EnsureDataBuffer(0, 0);
  return 0;
}

int32_t CAudioEffect::StopUserGlobalPlay() {
  if (!HasStateFlag(EFFECT_USER_GLOBAL_STARTED)) return 0;
  const int32_t result = UserGlobalPlayStop();
  LockEffectList();
  // Members that were never started return 0 at once, so the walk needs no test of its own. Their
  // results are dropped; the caller gets the result of this effect's own hook.
  for (CAudioEffect* member = FindFirstEff(4, 64); member; member = FindNextEff(4, 64)) {
    member->StopUserGlobalPlay();
  }
  UnlockEffectList();
  ClearStateFlag(EFFECT_USER_GLOBAL_STARTED);
  return result;
}

int32_t CAudioEffect::StartUserLocalPlay() {
  if (HasStateFlag(EFFECT_USER_LOCAL_STARTED)) return 0;
  // As with the global span, a negative answer leaves the flag unset, so the next
  // DoAsynchronEffect that calculates tries the start again.
  const int32_t result = UserLocalPlayStart();
  if (result < 0) return result;
  SetStateFlag(EFFECT_USER_LOCAL_STARTED);
  ActivateAllGraphicData();
  return 0;
}

int32_t CAudioEffect::StopUserLocalPlay() {
  if (!HasStateFlag(EFFECT_USER_LOCAL_STARTED)) return 0;
  const int32_t result = UserLocalPlayStop();
  // The buffer is rewound after the effect's own hook has stopped and before the members are
  // stopped.
  if (m_dataBuffer) m_dataBuffer->RewindToPreview();
  LockEffectList();
  for (CAudioEffect* member = FindFirstEff(4, 64); member; member = FindNextEff(4, 64)) {
    member->StopUserLocalPlay();
  }
  UnlockEffectList();
  ClearStateFlag(EFFECT_USER_LOCAL_STARTED);
  return result;
}

int32_t CAudioEffect::GlobalPlayStart(AudioPlayInfo* info) {
  EffectLock lock(this, 4);
  char context[120];
  std::snprintf(context, sizeof context, "CAudioEffect::GlobalPlayStart (%s)", GetEffectName());
  if (!TestState(EFFECT_OPENED, 3, false, context)) return kAfxWrongState;
  // A second start during play succeeds without looking at the new info; rate, mode and block
  // length stay as they were until GlobalPlayStop.
  if (HasStateFlag(EFFECT_GLOBAL_PLAYING)) return 0;
  if (info) {
    // The correction is written into the caller's struct as well: a block length of 256 with a
    // minimum of 512 comes back as 512.
    if (info->blockLength < info->minimumBlockLength) info->blockLength = info->minimumBlockLength;
    m_playInfo = *info;
    // A rate of 0 or less keeps the present one. The playing flag isn't set yet at this point, so
    // the request is carried out at once instead of staying pending.
    if (info->sampleRate > 0 && info->sampleRate != m_sampleRate) {
      m_sampleRate = info->sampleRate;
      RequestGlobalReconfigure(1);
    }
    const uint32_t mode = PlayMode(m_playInfo);
    if (mode != AFX_PLAY_ASYNCHRON && mode != AFX_PLAY_SYNCHRON && mode != AFX_PLAY_SYNCHRON_OFFSET &&
        mode != AFX_PLAY_SYNCHRON_LATENCY) {
      m_playInfo = AudioPlayInfo{};
      return kAfxInvalidPlayMode;
    }
  } else {
    m_playInfo = AudioPlayInfo{};
  }
  // Set before the hook runs, so that a global reconfiguration requested inside the hook stays
  // pending and is applied by StartUserGlobalPlay afterwards. A failing start takes the flag back.
  SetStateFlag(EFFECT_GLOBAL_PLAYING);
  const int32_t result = StartUserGlobalPlay();
  if (result != 0) {
    ClearStateFlag(EFFECT_GLOBAL_PLAYING);
    return result;
  }
  return 0;
}

int32_t CAudioEffect::GlobalPlayStop() {
  EffectLock lock(this, 5);
  m_playInfo.mode &= ~0x200u;
  // The local span lies inside the global one and has to end first, while the data buffers it
  // rewinds and resets still exist.
  if (HasStateFlag(EFFECT_LOCAL_PLAYING)) LocalPlayStop();
  int32_t result = 0;
  if (HasStateFlag(EFFECT_GLOBAL_PLAYING)) {
    result = StopUserGlobalPlay();
    ClearStateFlag(EFFECT_GLOBAL_PLAYING);
  }
  FreeDataBuffers();
  // The value -4 marks a latency as not determined; GetTotalLatency reports 0 when all its parts
  // are in this state.
  m_previewOffset = m_bufferLatency = m_extraLatency1 = m_extraLatency2 = -4;
  return result;
}

// Opens the local span inside a running global one. Flag 0x1 keeps the latency as it stands
// instead of determining it again.
int32_t CAudioEffect::LocalPlayStart(uint32_t flags) {
  EffectLock lock(this, 6);
  if (!HasStateFlag(EFFECT_GLOBAL_PLAYING)) return kAfxNotInitialised;
  if (HasStateFlag(EFFECT_LOCAL_PLAYING)) return 0;
  int32_t input = 0, output = 0;
  GetProperty(4, &input);
  GetProperty(5, &output);
  const uint32_t mode = PlayMode(m_playInfo);
  // Synchronous play calculates in the caller's own buffer, so the bytes going in and coming out
  // must have the same format.
  if (mode == AFX_PLAY_SYNCHRON && input != output) {
    TraceLog("CAudioEffect::LocalPlayStart (%s) error: input and output buffer must be equal for synchron play "
             "mode\n",
             GetEffectName());
    return kAfxRefused;
  }
  if (input == 0 || output == 0) return kAfxInvalidFormat;
  // Float input can't become 16-bit output, in keeping with ConvertInPlace, which widens but
  // doesn't narrow.
  if ((input & kAfxFormatFloat) && !(output & kAfxFormatFloat)) return kAfxRefused;
  int32_t result = 0;
  // An effect fed by a callback can have its input converted in CallFillFunction. Without one, the
  // input must already be float or stereo where the properties force that, or the start is refused
  // below.
  const bool fed = m_fillCallback && !(m_playInfo.mode & (AFX_PLAY_SYNCHRON | AFX_PLAY_SYNCHRON_OFFSET |
                                                         AFX_PLAY_SYNCHRON_LATENCY));
  if (!fed && (((m_properties & AFX_PROPERTY_FORCE_FLOAT_CALC) && !(input & kAfxFormatFloat)) ||
               ((m_properties & AFX_PROPERTY_FORCE_STEREO_CALC) && !(input & kAfxFormatStereo)))) {
    result = kAfxNoMemory;
  }
  if (!(flags & 0x1)) DetermineLatency();
  if (result == 0) {
    // The span is open even when the effect is off, bypassed or not needed, so that sound can
    // still pass through. The user hook is then left out, and DoAsynchronEffect starts it later
    // once calculation is wanted.
    SetStateFlag(EFFECT_LOCAL_PLAYING);
    if (IsEffectOn(false) && !IsEffectBypassed(false) && IsProcessingNeeded(false)) {
      // A failing hook shows in the cleared flag and not in the result, so callers should test
      // EFFECT_LOCAL_PLAYING, as FillAudioBufferAsynchron does.
      if (StartUserLocalPlay() != 0) ClearStateFlag(EFFECT_LOCAL_PLAYING);
    }
  }
  // The positions count from the start of the local span; DoSynchronWithLatency derives its
  // leading silence from them.
  m_requestLength = 0;
  m_inputPosition = 0;
  m_outputPosition = 0;
  ClearStateFlag(EFFECT_RESTART_REQUESTED | EFFECT_ENGINE_REQUEST_1 | EFFECT_ENGINE_REQUEST_2);
  return result;
}

int32_t CAudioEffect::LocalPlayStop() {
  EffectLock lock(this, 7);
  DeactivateAllGraphicData();
  if (HasStateFlag(EFFECT_LOCAL_PLAYING)) {
    if (GetTypeId() == 240) ApplyReconfigure();
    // The hook stops while the fill function, the formats and the buffers are still in place;
    // these are taken down after it.
    StopUserLocalPlay();
    RemoveFillFunction();
    if (m_dataBuffer) m_dataBuffer->ResetForLocalPlay();
    if (m_secondBuffer) m_secondBuffer->Invalidate(INT32_MAX, nullptr, 1);
    // With the formats at 0 the frame size is unknown, so FillAudioBufferAsynchron sets both again
    // before it starts another local span.
    m_inputFormat = 0;
    m_outputFormat = 0;
    ClearStateFlag(EFFECT_LOCAL_PLAYING);
  }
  return 0;
}

// Latency.

int32_t CAudioEffect::DetermineLatency() {
  // The old values are kept to detect a change at the end. An effect that has nothing to calculate
  // has a latency of 0, which is different from the undetermined -4.
  const int32_t oldOffset = m_previewOffset;
  const int32_t oldLatency = m_bufferLatency;
  m_previewOffset = 0;
  m_bufferLatency = 0;
  if (NeedsCalculation() &&
      (HasStateFlag(EFFECT_USER_LOCAL_STARTED) || (!IsEffectBypassed(false) && IsProcessingNeeded(false)))) {
    int32_t offset = UserGetPreviewOffsetInSamples();
    if (offset < 0) {
      TraceLog("warning CAudioEffect::DetermineLatency (%s) - preview offset <0, check your "
               "UserGetPreviewOffsetInSamples function\n",
               GetEffectName());
      m_previewOffset = m_bufferLatency = -4;
    } else {
      LockEffectList();
      for (CAudioEffect* member = FindFirstEff(4, 96); member; member = FindNextEff(4, 96)) {
        const int32_t memberOffset = member->DetermineLatency();
        // The offsets of the members add up because sound passes through them one after another;
        // undetermined ones (-4) are skipped. An own offset of 64 with members at 256 and -4 gives
        // 320 samples.
        if (memberOffset > 0) offset += memberOffset;
      }
      UnlockEffectList();
      m_previewOffset = offset;
      // The same latency in bytes of the output format: 320 samples of float stereo at 8 bytes a
      // frame are 2560 bytes. While no output format is set it stays undetermined.
      m_bufferLatency = m_outputFormat ? offset * AfxFrameBytes(m_outputFormat) : -4;
    }
  }
  // m_extraLatency1 belongs to the old values, so any change marks it as undetermined.
  if (oldOffset != m_previewOffset || oldLatency != m_bufferLatency) m_extraLatency1 = -4;
  return m_previewOffset;
}

int32_t CAudioEffect::GetTotalLatency(bool withoutExtras) {
  int64_t total = m_bufferLatency;
  if (!withoutExtras) {
    // Undetermined extras count as 0, and the sum is made in 64 bits so that adding three large
    // values can't overflow on the way.
    total += std::max(m_extraLatency1, 0) + std::max(m_extraLatency2, 0);
  }
  return static_cast<int32_t>(std::max<int64_t>(total, 0));
}

// Processing.

int32_t CAudioEffect::CheckCalcArguments(uint8_t* buffer, int32_t length, AudioChannelList* channels) {
  // A channel list is accepted by chains (kind 2) and by effects that declare multi-channel
  // support.
  if (channels && GetEffectKind() != 2 && !(m_properties & AFX_PROP_SUPPORT_MULTI_CHANNELS)) return kAfxRefused;
  const bool target = buffer || (channels && channels->count > 0);
  // A list shorter than the requested length is refused, since the calculation would run past its
  // end.
  if (!target || length <= 0 || (channels && channels->size < length)) return kAfxInvalidFormat;
  return 0;
}

// Entry for callers who bring their input with them. A negative result is an error, 0 means that
// no output was produced, and a positive value is a number of bytes. With a channel list, the
// list's size replaces the length.
int32_t CAudioEffect::DoEffect(uint8_t* data, int32_t length, int32_t block, AfxOwnerData* owner,
                               AudioChannelList* channels) {
  if (channels) {
    if (channels->count < 1) return kAfxInvalidArgument;
    length = channels->size;
    if (!data) data = channels->channel;
  }
  if (!data || length < 4) return kAfxInvalidArgument;
  // A negative block stands for the whole length. The block is what gets written or calculated;
  // the length is what the buffered modes hand out.
  if (block < 0) block = length;
  if (GetEffectKind() == 1) {
    TraceLog("error CAudioEffect::DoEffect (%s): virtual effects DO NOT have a calculation routine", GetEffectName());
    return kAfxRefused;
  }
  AfxOwnerData* savedOwner = m_ownerData;
  if (owner) m_ownerData = owner;
  EffectLock lock(this, 8);
  int32_t result = 0;
  const uint32_t mode = PlayMode(m_playInfo);
  if (GetState() != EFFECT_OPENED && GetState() != EFFECT_CALC_ASYNCH) {
    TestState(EFFECT_OPENED, 3, false, "CAudioEffect::DoEffect");
    result = kAfxNoMemory;
  } else if (!HasStateFlag(EFFECT_GLOBAL_PLAYING)) {
    TraceLog("CAudioEffect::DoEffect (%s) error: effect must be initialized by calling GlobalPlayStart BEFORE "
             "calculation\n",
             GetEffectName());
    result = kAfxNotInitialised;
  } else {
    // Opens the local span on the first call, so callers need no more than GlobalPlayStart
    // beforehand.
    if (!HasStateFlag(EFFECT_LOCAL_PLAYING)) LocalPlayStart(0);
    if (mode == AFX_PLAY_SYNCHRON_OFFSET) {
      if (!m_dataBuffer) {
        result = kAfxNotInitialised;
      } else {
        m_dataBuffer->WriteData(data, block);
        m_inputPosition += block;
        // Until the latency is covered, 0 is returned and the caller's data stays as it was. With
        // a latency of 2560 bytes and blocks of 1024, the first two calls leave 1024 and 2048
        // bytes buffered; the third reaches 3072 and calculates.
        if (m_dataBuffer->GetUnreadBytes() >= GetTotalLatency(false)) {
          const int32_t r = DoAsynchronEffect(data, length, m_ownerData, nullptr);
          result = r < 0 ? r : length;
        }
      }
    } else if (mode == AFX_PLAY_SYNCHRON_LATENCY) {
      result = DoSynchronWithLatency(data, length, block, channels);
    } else if (mode == AFX_PLAY_SYNCHRON) {
      if (!NeedsCalculation()) {
        result = 0;
      } else if (!(m_properties & AFX_PROPERTY_SUPPORT_SYNCHRON)) {
        TraceLog("error CAudioEffect::DoEffect (%s): effect does not support synchron play mode, you are better to "
                 "use play mode synchron with latency or offset\n",
                 GetEffectName());
        result = kAfxRefused;
      } else if (block <= 0) {
        result = kAfxInvalidArgument;
      } else {
        // The state is put back to what it was and not simply to opened, because this code can
        // also be entered in EFFECT_CALC_ASYNCH.
        const uint32_t state = GetState();
        SetState(EFFECT_CALC);
        const int32_t r = UserSynchronCalc(data, block, channels);
        SetState(state);
        result = r < 0 ? r : block;
      }
    } else {
      result = kAfxInvalidPlayMode;
    }
  }
  // A record passed in holds for this call alone; the previous one returns on every path through
  // the block above.
  m_ownerData = savedOwner;
  return result;
}

int32_t CAudioEffect::DoSynchronWithLatency(uint8_t* data, int32_t length, int32_t block,
                                            AudioChannelList* channels) {
  if (GetState() == EFFECT_CALC_ASYNCH) return kAfxWrongState;
  if (!m_dataBuffer) return kAfxNotInitialised;
  const int32_t latency = GetTotalLatency(false);
  int32_t silent = 0;
  // The part of this call that falls into the first `latency` bytes of the stream. With a latency
  // of 2560 and calls of 1024 bytes, two calls are silent throughout; the third starts at 2048, so
  // 512 bytes are silent and 512 are calculated.
  if (m_inputPosition < latency) silent = static_cast<int32_t>(std::min<int64_t>(length, latency - m_inputPosition));
  // The input has to be stored before the silence is written, since both use the caller's memory.
  m_dataBuffer->WriteData(data, block);
  m_inputPosition += block;
  std::memset(data, 0, static_cast<size_t>(silent));
  const int32_t remaining = length - silent;
  if (remaining <= 0) return length;
  if (silent != 0 && m_dataBuffer->GetUnreadBytes() < remaining + latency) return length;
  const int32_t r = DoAsynchronEffect(data + silent, remaining, m_ownerData, channels);
  if (r != kAfxUnderrun) return r < 0 ? r : length;
  // An underrun: the latency is determined again and its area refilled with
  // silence and the newest buffered bytes.
  const int32_t oldLatency = latency;
  // Ending the user span makes the next DoAsynchronEffect start it afresh, and the latency is then
  // asked for without the old run's state.
  StopUserLocalPlay();
  DetermineLatency();
  const int32_t newLatency = GetTotalLatency(false);
  const int32_t buffered = std::max(m_dataBuffer->GetUnreadBytes(), 0);
  // When more than the new latency is buffered, the oldest bytes are dropped. When less is
  // buffered, silence goes in front: for a latency of 4096 and 3072 bytes buffered, 1024 zeros
  // come before the kept sound.
  const int32_t n = std::min(buffered, newLatency);
  if (buffered >= remaining + newLatency) {
    TraceLog("warning CAudioEffect::DoEffect (%s): There is data enough so why there was a buffer underrun? Please "
             "check your UserGetPreviewOffsetInSamples function!\n",
             GetEffectName());
  }
  if (newLatency > 0) {
    std::vector<uint8_t> area(static_cast<size_t>(newLatency), 0);
    if (n > 0) {
      uint8_t* newest = m_dataBuffer->GetDataPointer(buffered);
      // The bytes are copied out before the buffer is invalidated, because `newest` points into
      // that buffer.
      if (newest) std::memcpy(area.data() + (newLatency - n), newest + (buffered - n), static_cast<size_t>(n));
    }
    m_dataBuffer->Invalidate(-1, nullptr, 1);
    // The inserted silence counts as input, which keeps the position in step with what the buffer
    // holds.
    m_inputPosition += newLatency - n;
    m_dataBuffer->WriteData(area.data(), newLatency);
  }
  if (oldLatency > newLatency) {
    TraceLog("warning CAudioEffect::DoEffect (%s): The latency has not been rised so why there was a buffer "
             "underrun? Please check your UserGetPreviewOffsetInSamples function!\n",
             GetEffectName());
  }
  return kAfxUnderrun;
}

// Produces output of the given length from input that comes from the fill callback or the data
// buffer. Either the effect calculates or its input is passed through, and the format conversion
// follows. Success is 0, except that an empty request returns 1.
int32_t CAudioEffect::DoAsynchronEffect(uint8_t* destination, int32_t length, AfxOwnerData* owner,
                                        AudioChannelList* channels) {
  if (channels) length = channels->size;
  if (length == 0) return 1;
  if ((!destination && !channels) || length < 4) return kAfxInvalidArgument;
  if (!(m_properties & AFX_PROPERTY_SUPPORT_ASYNCHRON)) return kAfxRefused;
  if (GetEffectKind() == 1) {
    TraceLog("error CAudioEffect::DoAsynchronEffect (%s): virtual effects DO NOT have a calculation routine",
             GetEffectName());
    return kAfxRefused;
  }
  EffectLock lock(this, 9);
  const uint32_t savedState = GetState();
  AfxOwnerData* savedOwner = m_ownerData;
  if (owner) m_ownerData = owner;
  if (!m_ownerData) {
    TraceLog("CAudioEffect::DoAsynchronEffect (%s) error: owner data missing\n", GetEffectName());
    return kAfxNotInitialised;
  }
  const uint32_t mode = PlayMode(m_playInfo);
  // Demanding the opened state also refuses a nested call from within this effect's own
  // calculation, which runs in EFFECT_CALC_ASYNCH.
  if (!HasStateFlag(EFFECT_LOCAL_PLAYING) || GetState() != EFFECT_OPENED ||
      (mode == AFX_PLAY_ASYNCHRON && !m_fillCallback)) {
    TraceLog("error CAudioEffect::DoAsynchronEffect()- %s - error : corrupted effect state\n", GetEffectName());
    m_ownerData = savedOwner;
    return kAfxNotInitialised;
  }
  if (mode != AFX_PLAY_ASYNCHRON && !IsSynchronBuffered(mode)) {
    m_ownerData = savedOwner;
    return kAfxInvalidPlayMode;
  }
  const bool isChain = GetEffectKind() == 2;
  // A chain is judged by NeedsCalculation alone. For a single effect, bypass and need are looked
  // at as well.
  bool calc = NeedsCalculation();
  bool bypassForCall = false;
  if (!isChain) {
    if (!HasStateFlag(EFFECT_USER_LOCAL_STARTED)) {
      calc = calc && !IsEffectBypassed(false) && IsProcessingNeeded(false);
    } else if (!IsEffectBypassed(false) && !IsProcessingNeeded(false)) {
      // An effect that is already running but not needed at the moment is bypassed for this call
      // instead of being stopped, so its user span stays open. The bypass is taken back before
      // returning.
      bypassForCall = true;
      SetEffectBypass(true, true, false);
    }
  }
  int32_t request = length;
  // The request is counted in bytes of the calculation format: 4096 bytes of float stereo output
  // need 2048 bytes when the calculation is in 16-bit stereo. A calculating chain keeps the
  // length, and its output isn't converted below either.
  if (!isChain || !calc) request = ConvertLength(length, m_calcFormat, m_outputFormat);
  int32_t result = 0;
  if (request == 0) {
    result = kAfxRefused;
  } else if (calc) {
    m_requestLength = request;
    // An effect may have been switched on during play, so both spans are opened here if they
    // aren't yet, the global one first.
    StartUserGlobalPlay();
    StartUserLocalPlay();
    SetState(EFFECT_CALC_ASYNCH);
    if (m_dataBuffer) m_dataBuffer->StartReadCycle();
    AfxTempoRecord output;
    result = UserAsynchronCalc(destination, request, &output, channels);
    if (m_fillContext) {
      // The buffer belongs to the caller and may be gone after this call, so the context must not
      // keep pointing at it.
      m_fillContext->buffer = nullptr;
      m_fillContext->length = 0;
    }
    if (m_dataBuffer) {
      // At unchanged tempo the input used up equals the request. With another factor or a set flag
      // that no longer holds, so the buffered input is discarded as a whole.
      if (std::fabs(output.factor - 1.0f) <= 1e-6f && output.flag == 0) {
        if (IsSynchronBuffered(mode) && (m_dataBuffer->GetStateFlags() & CAEDataBuffer::kStateUnderrun)) {
          // The buffer's own mark takes precedence over the calculation's result. Nothing is
          // invalidated on an underrun, so DoSynchronWithLatency still finds the newest bytes to
          // refill the latency with.
          result = kAfxUnderrun;
        }
        if (result >= 0) {
          TAERate rate{output.factor, false};
          m_dataBuffer->Invalidate(request, &rate, AfxFrameBytes(m_calcFormat));
        }
      } else {
        m_dataBuffer->Invalidate(INT32_MAX, nullptr, 1);
      }
      m_dataBuffer->EndReadCycle();
    }
    m_outputPosition += request;
    SetState(savedState);
  } else {
    m_requestLength = request;
    if (HasStateFlag(EFFECT_USER_LOCAL_STARTED)) StopUserLocalPlay();
    int32_t buffered = 0;
    if (m_dataBuffer) {
      m_dataBuffer->RewindToPreview();
      buffered = m_dataBuffer->GetUnreadBytes();
    }
    if (buffered > 0) {
      // Input that was read ahead must be heard before new input is pulled, or sound would be
      // skipped when the effect is switched off. With a request of 4096 and 1024 bytes buffered,
      // 1024 are copied and 3072 pulled.
      const int32_t n = std::min(buffered, request);
      if (uint8_t* kept = m_dataBuffer->GetDataPointer(n)) std::memcpy(destination, kept, static_cast<size_t>(n));
      m_dataBuffer->Invalidate(buffered == n ? INT32_MAX : n, nullptr, 1);
      if (request > n) result = PullInput(destination + n, request - n, nullptr);
      m_outputPosition += request;
      // The input is ahead of the output by what is still buffered: 6144 buffered bytes and a
      // request of 4096 leave it 2048 ahead.
      m_inputPosition = m_outputPosition + (buffered - n);
    } else {
      result = PullInput(destination, request, channels);
      m_outputPosition += request;
    }
  }
  m_requestLength = 0;
  if (bypassForCall) SetEffectBypass(false, true, false);
  // The destination must have room for `length` bytes in the output format, since the smaller
  // calculated data is widened in place.
  if (result >= 0 && (!isChain || !calc) && m_calcFormat != m_outputFormat) {
    ConvertInPlace(destination, length, m_calcFormat, m_outputFormat);
    if (channels) ConvertChannelList(channels, length, m_calcFormat, m_outputFormat);
  }
  m_ownerData = savedOwner;
  return result < 0 ? result : 0;
}

// The default calculation for effects that have just a synchronous routine: fetch the input into
// the destination, then run UserSynchronCalc over it in place.
int32_t CAudioEffect::UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord*,
                                        AudioChannelList* channels) {
  const int32_t check = CheckCalcArguments(destination, length, channels);
  if (check < 0) return check;
  const uint32_t mode = PlayMode(m_playInfo);
  if (mode == AFX_PLAY_ASYNCHRON) {
    const int32_t r = PullInput(destination, length, channels);
    if (r < 0) return r;
  } else if (IsSynchronBuffered(mode)) {
    // This doesn't use up the bytes; DoAsynchronEffect invalidates them after the calculation. If
    // too few are there, the buffer records the underrun and DoAsynchronEffect turns this error
    // into kAfxUnderrun.
    uint8_t* data = PullFromDataBuffer(length, false, nullptr);
    if (!data) return kAfxNoMemory;
    if (destination) std::memcpy(destination, data, static_cast<size_t>(length));
    // The channel may be the same memory as the destination, and memcpy must not be given
    // overlapping areas.
    if (channels && channels->channel && channels->channel != destination) {
      std::memcpy(channels->channel, data, static_cast<size_t>(std::min(length, channels->size)));
    }
  } else {
    return kAfxNoMemory;
  }
  if (!(m_properties & AFX_PROPERTY_SUPPORT_SYNCHRON)) {
    TraceLog("%s: this effect does not have an UserAsynchronCalc function, but does not provide a synchron "
             "calculation routine either\n",
             GetEffectName());
    return kAfxRefused;
  }
  const uint32_t state = GetState();
  SetState(EFFECT_CALC);
  const int32_t r = UserSynchronCalc(destination ? destination : channels->channel, length, channels);
  SetState(state);
  return r;
}

int32_t CAudioEffect::PullInput(uint8_t* buffer, int32_t length, AudioChannelList* channels) {
  if (!buffer && !channels) return kAfxInvalidArgument;
  if (length == 0) return 0;
  const uint32_t mode = PlayMode(m_playInfo);
  int32_t result;
  // AFX_PLAY_FILL_INPUT sends even the buffered modes to the callback.
  if (mode == AFX_PLAY_ASYNCHRON || (m_playInfo.mode & AFX_PLAY_FILL_INPUT)) {
    result = CallFillFunction(buffer ? buffer : channels->channel, length, channels);
  } else if (IsSynchronBuffered(mode)) {
    result = ReadFromDataBuffer(buffer ? buffer : channels->channel, length);
  } else {
    result = kAfxInvalidPlayMode;
  }
  if (result < 0) {
    // On failure the caller gets silence along with the error, not leftover bytes.
    if (buffer) std::memset(buffer, 0, static_cast<size_t>(length));
    if (channels && channels->channel) ZeroChannel(channels, length);
  }
  return result;
}

int32_t CAudioEffect::CallFillFunction(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length <= 0) return kAfxInvalidArgument;
  if (GetState() != EFFECT_CALC_ASYNCH && !HasStateFlag(EFFECT_LOCAL_PLAYING)) return kAfxNotInitialised;
  if (!m_fillContext || !m_fillContext->callback) return kAfxNotInitialised;
  AfxFillContext* context = m_fillContext;
  context->buffer = buffer;
  // The buffer is sized for the calculation format but the callback writes the input format: for
  // 4096 bytes of float stereo it is asked for 2048 bytes of 16-bit stereo. The conversion below
  // then fills the rest.
  context->length = ConvertLength(length, m_inputFormat, m_calcFormat);
  context->inputFormat = m_inputFormat;
  context->is16 = !(m_inputFormat & kAfxFormatFloat);
  context->isFloat = (m_inputFormat & kAfxFormatFloat) != 0;
  m_inputPosition += length;
  if (context->length < 1) return kAfxNoMemory;
  // A context without its own record borrows the current one for the duration of the callback. It
  // is taken out again afterwards because it may not live longer than the call.
  const bool lent = !context->owner;
  if (lent) context->owner = m_ownerData;
  const bool chainOwner = context->owner && context->owner->kind == 5;
  const int32_t answer = context->callback(context);
  if (lent) context->owner = nullptr;
  // Two conventions meet here. For owner kind 5 the answer is a result code, so 0 and positive
  // values are success and negative ones are errors. For the other kinds it is a truth value, and
  // 0 becomes kAfxNoMemory.
  int32_t result = chainOwner ? answer : (answer ? 0 : kAfxNoMemory);
  if (chainOwner && answer > 0) result = 0;
  if (result == 0 && m_inputFormat != m_calcFormat) ConvertInPlace(buffer, length, m_inputFormat, m_calcFormat);
  return result;
}

int32_t CAudioEffect::ReadFromDataBuffer(uint8_t* buffer, int32_t length) {
  if (!buffer || length <= 0) return kAfxInvalidArgument;
  if (!m_dataBuffer) return kAfxNotInitialised;
  // Reading leaves the bytes in the buffer; using them up is up to the caller. A null pointer
  // means that fewer than `length` bytes are there.
  uint8_t* data = m_dataBuffer->GetDataPointer(length);
  if (!data) return kAfxUnderrun;
  std::memcpy(buffer, data, static_cast<size_t>(length));
  return 0;
}

// Returns a pointer into m_dataBuffer to at least `length` unread bytes, filled through the
// callback in asynchronous play. The buffer keeps ownership, and the bytes stay unread until they
// are invalidated.
uint8_t* CAudioEffect::PullFromDataBuffer(int32_t length, bool rewind, AudioChannelList* channels) {
  EnsureDataBuffer(0, 0);
  if (rewind && m_outputPosition != 0) m_dataBuffer->RewindToPreview();
  int32_t block = length;
  if (m_playInfo.blockLength > 0) {
    block = m_playInfo.blockLength;
    // The engine's block length counts float frames; a 16-bit input fills half the bytes.
    if (m_ownerData && m_ownerData->kind == 4 && !(m_inputFormat & kAfxFormatFloat) &&
        AudioEngineFormat == AUDIO_FORMAT_FLOAT) {
      block /= 2;
    }
    block = std::min(block, length);
  }
  // The minimum is applied last and may exceed the length: with an engine block of 4096, a length
  // of 1024 and a minimum of 1536, 1536 bytes are fetched and 512 stay buffered for the next call.
  block = std::max(block, m_playInfo.minimumBlockLength);
  const int32_t reserve = static_cast<int32_t>(std::max<int64_t>(
      std::max(GetTotalLatency(false), length), m_requestLength));
  while (m_dataBuffer->GetUnreadBytes() < length) {
    // Without asynchronous play new input arrives through DoEffect alone, so waiting in this loop
    // would not end.
    if (PlayMode(m_playInfo) != AFX_PLAY_ASYNCHRON) {
      m_dataBuffer->GetDataPointer(length);  // records the underrun
      return nullptr;
    }
    uint8_t* target = m_dataBuffer->GetWritePointer(block, reserve);
    if (!target || CallFillFunction(target, block, nullptr) != 0) return nullptr;
    if (m_fillContext && !m_fillContext->markers.empty()) {
      // Markers are attached by the address of the block they came with, then cleared so that the
      // next block doesn't receive them a second time.
      m_dataBuffer->AddMarkers(target, m_fillContext->markers.data(),
                               static_cast<int32_t>(m_fillContext->markers.size()), 1.0);
      m_fillContext->markers.clear();
    }
    // The new bytes count as unread once they are validated; until then a failed callback leaves
    // nothing behind in the buffer, and the loop couldn't advance without this step.
    m_dataBuffer->ValidateBuffer(target, block);
  }
  uint8_t* data = m_dataBuffer->GetDataPointer(length);
  if (!data) return nullptr;
  if (channels && channels->channel) {
    std::memcpy(channels->channel, data, static_cast<size_t>(std::min(length, channels->size)));
  }
  // The markers of the bytes handed out go to the fill context, at their
  // sample positions.
  const int32_t count = m_dataBuffer->GetMarkers(data, nullptr, 0);
  if (count > 0 && m_fillContext) {
    std::vector<TAEMarker> markers(static_cast<size_t>(count));
    m_dataBuffer->GetMarkers(data, markers.data(), count);
    const int32_t frame = std::max(AfxFrameBytes(m_calcFormat), 1);
    for (TAEMarker& marker : markers) {
      // The buffer keeps marker positions in bytes: 4096 in float stereo at 8 bytes a frame
      // becomes sample 512. The lower bound of 1 avoids a division by 0 when no format is set.
      marker.position /= frame;
      m_fillContext->markers.push_back(marker);
    }
  }
  return data;
}

int32_t CAudioEffect::ReturnInputData(const uint8_t* pointer, int32_t bytes) {
  if (!pointer || bytes == 0) return kAfxInvalidFormat;
  if (!m_dataBuffer) return 0;
  return m_dataBuffer->ReturnData(pointer, bytes);
}

// Entry for callers who supply a callback instead of data. The first call sets the formats and the
// fill function and opens the local span; later calls go straight to the calculation.
int32_t CAudioEffect::FillAudioBufferAsynchron(uint8_t* destination, int32_t length, AfxOwnerData* owner,
                                               int64_t position, int32_t inputFormat, int32_t outputFormat,
                                               AfxFillCallback callback) {
  EffectLock lock(this, 19);
  // Effects with this property are restarted when the wanted position isn't where the last call
  // ended. A position of -1 means that no fill function is set, so there is nothing to compare.
  if ((m_properties & AFX_PROP_RESTART_ON_SEEK) && HasStateFlag(EFFECT_LOCAL_PLAYING)) {
    const int64_t at = GetFillPosition();
    if (at >= 0 && at != position) {
      LocalPlayStop();
      if (m_fillContext) m_fillContext->flags &= ~0x1u;
    }
  }
  if (!HasStateFlag(EFFECT_LOCAL_PLAYING)) {
    // The formats must be set first, because LocalPlayStart reads properties 4 and 5 and refuses a
    // format of 0.
    SetProperty(4, inputFormat);
    SetProperty(5, outputFormat);
    if (SetFillFunction(owner, position, callback) == 0) {
      const int32_t result = LocalPlayStart(0);
      if (result != 0) {
        TraceLog("FillAudioBufferAsynchron: LocalPlayStart failed\n");
        if (destination && length > 0) std::memset(destination, 0, static_cast<size_t>(length));
        return result;
      }
    }
  }
  if (HasStateFlag(EFFECT_LOCAL_PLAYING) && m_fillCallback) {
    return DoAsynchronEffect(destination, length, owner, nullptr);
  }
  // Without a usable fill function or local span the caller receives silence and a result of 0.
  if (destination && length > 0) std::memset(destination, 0, static_cast<size_t>(length));
  return 0;
}

int32_t CAudioEffect::SetFillFunction(AfxOwnerData* owner, int64_t position, AfxFillCallback callback) {
  // The old context goes first, so a refused owner or position leaves the effect without any fill
  // function and not with the former one.
  if (m_fillContext) {
    ReleaseAsynchronContext(m_fillContext);
    delete m_fillContext;
    m_fillContext = nullptr;
  }
  m_fillCallback = callback;
  m_ownerData = nullptr;
  if (!owner || position < 0 || owner->kind < 0 || owner->kind > 5) {
    m_fillCallback = nullptr;
    m_fillStart = -1;
    ClearStateFlag(EFFECT_HAS_ASYNCH_FILL_FUNC);
    return (!owner || position < 0) ? kAfxInvalidArgument : kAfxInvalidRange;
  }
  auto* context = new AfxFillContext;
  InitAsynchronContext(context);
  context->startPosition = position;
  context->callback = callback;
  m_fillStart = position;
  // A record of kind 5 is cloned so that it stays valid between calls. For the other kinds, or
  // when cloning fails, CallFillFunction lends the record of the current call.
  if (owner->kind == 5) {
    context->owner = CloneOwnerData(owner);
    context->ownsOwner = context->owner != nullptr;
  }
  m_fillContext = context;
  SetStateFlag(EFFECT_HAS_ASYNCH_FILL_FUNC);
  return 0;
}

int32_t CAudioEffect::RemoveFillFunction() {
  if (m_fillContext) {
    ReleaseAsynchronContext(m_fillContext);
    delete m_fillContext;
    m_fillContext = nullptr;
  }
  ClearStateFlag(EFFECT_HAS_ASYNCH_FILL_FUNC);
  m_fillCallback = nullptr;
  m_ownerData = nullptr;
  m_fillStart = -1;
  return 0;
}

int64_t CAudioEffect::GetFillPosition() {
  // A frame size of 0 means that no output format is set; the start position is then returned
  // without dividing.
  const int32_t frame = AfxFrameBytes(m_outputFormat);
  if (frame == 0) return m_fillStart;
  return m_fillStart + m_outputPosition / frame;
}

// Reconfiguration.

void CAudioEffect::RequestGlobalReconfigure(uint32_t flags) {
  if (flags == 0) return;
  EffectLock lock(this, 0);
  // Requests add up in the mask. Outside global play they are applied at once; during play they
  // wait for the next ApplyReconfigure, which takes global and local requests together.
  m_pendingGlobal |= flags;
  if (!HasStateFlag(EFFECT_GLOBAL_PLAYING)) ApplyReconfigure();
}

void CAudioEffect::RequestLocalReconfigure(uint32_t flags) {
  if (flags == 0) return;
  EffectLock lock(this, 29);
  m_pendingLocal |= flags;
  if (!HasStateFlag(EFFECT_LOCAL_PLAYING)) ApplyReconfigure();
}

int32_t CAudioEffect::ApplyReconfigure() {
  if (m_pendingGlobal == 0 && m_pendingLocal == 0) return 0;
  EffectLock lock(this, 30);
  int32_t result = UserReconfigure(m_pendingGlobal, m_pendingLocal);
  // Bit 0x10 asks for the buffered input to be rewound, which is result 5, even if the hook didn't
  // ask for it. An error from the hook is kept.
  if (result >= 0 && result != 5 && (m_pendingGlobal & 0x10)) result = 5;
  // Both masks are cleared whatever the hook answered, so a failed change isn't tried again.
  m_pendingGlobal = 0;
  m_pendingLocal = 0;
  if (result == 5) {
    if (!m_dataBuffer) return kAfxNoMemory;
    m_dataBuffer->RewindToPreview();
    return 0;
  }
  return result;
}

// The data buffers.

int32_t CAudioEffect::GetBufferedBytes() {
  EffectLock lock(this, 0);
  if (!m_dataBuffer) return 0;
  // The buffer holds data in the calculation format; the answer is in bytes of the input format.
  return ConvertLength(m_dataBuffer->GetUnreadBytes(), m_inputFormat, m_calcFormat);
}

int32_t CAudioEffect::GetBufferedSamples() {
  const int32_t frame = AfxFrameBytes(m_inputFormat);
  return frame ? GetBufferedBytes() / frame : 0;
}

bool CAudioEffect::EnsureDataBuffer(int32_t size, uint32_t) {
  // The size matters just when the buffer is created; an existing one is kept as it is.
  if (!m_dataBuffer) m_dataBuffer = new CAEDataBuffer(size);
  return m_dataBuffer != nullptr;
}

void CAudioEffect::FreeDataBuffers() {
  delete m_dataBuffer;
  // The null pointer lets EnsureDataBuffer make a new buffer in the next global span.
  m_dataBuffer = nullptr;
  delete m_secondBuffer;
  m_secondBuffer = nullptr;
}

// Conversions.

int32_t CAudioEffect::ConvertInPlace(uint8_t* buffer, int32_t length, int32_t from, int32_t to) {
  if (!IsAfxFormat(to) || !IsAfxFormat(from)) return kAfxInvalidFormat;
  if (from == to) return 0;
  // Float to 16-bit and stereo to mono are refused, so the data either grows or keeps its size.
  if (((from & kAfxFormatFloat) && !(to & kAfxFormatFloat)) ||
      ((from & kAfxFormatStereo) && !(to & kAfxFormatStereo))) {
    return kAfxRefused;
  }
  if (!buffer) return kAfxInvalidArgument;
  // The length is that of the result, and the buffer must hold that much. With 4096 bytes of float
  // stereo there are 512 frames, read from the first 1024 bytes if the source is 16-bit mono.
  const int32_t frames = length / AfxFrameBytes(to);
  const bool widen = (to & kAfxFormatFloat) && !(from & kAfxFormatFloat);
  const bool spread = (to & kAfxFormatStereo) && !(from & kAfxFormatStereo);
  // Maps the 16-bit range to -1.0 up to just below 1.0: 16384 becomes 0.5 and -32768 becomes -1.0.
  constexpr float kScale = 1.0f / 32768.0f;
  if (widen && !spread) {
    const int32_t values = frames * ((to & kAfxFormatStereo) ? 2 : 1);
    const auto* source = reinterpret_cast<const int16_t*>(buffer);
    auto* target = reinterpret_cast<float*>(buffer);
    // From the end: each float covers its own 16-bit value and the next one.
    for (int32_t i = values - 1; i >= 0; --i) target[i] = source[i] * kScale;
  } else if (widen && spread) {
    const auto* source = reinterpret_cast<const int16_t*>(buffer);
    auto* target = reinterpret_cast<float*>(buffer);
    // Runs backwards because frame i is read at byte 2i and written at byte 8i; going forwards
    // would overwrite samples that haven't been read.
    for (int32_t i = frames - 1; i >= 0; --i) {
      const float value = source[i] * kScale;
      target[2 * i + 1] = value;
      target[2 * i] = value;
    }
  } else if (from & kAfxFormatFloat) {
    auto* samples = reinterpret_cast<float*>(buffer);
    for (int32_t i = frames - 1; i >= 0; --i) {
      // The sample is taken out first, since at frame 0 the target lies on the source.
      const float value = samples[i];
      samples[2 * i + 1] = value;
      samples[2 * i] = value;
    }
  } else {
    // Both formats are 16-bit here and just the channel count differs, so each mono sample is
    // doubled, again from the end.
    auto* samples = reinterpret_cast<int16_t*>(buffer);
    for (int32_t i = frames - 1; i >= 0; --i) {
      const int16_t value = samples[i];
      samples[2 * i + 1] = value;
      samples[2 * i] = value;
    }
  }
  return 0;
}

int32_t CAudioEffect::ConvertChannelList(AudioChannelList* list, int32_t length, int32_t from, int32_t to) {
  if (!list || !list->channel) return 0;
  // The smaller of the two lengths keeps the conversion within the list's own memory.
  return ConvertInPlace(list->channel, std::min(list->size, length), from, to);
}
