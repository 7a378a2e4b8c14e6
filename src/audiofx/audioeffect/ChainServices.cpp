/*
 * Fills the service slots of playback, arrangement, mixer, insert, chunk and offline code with
 * functions that start, feed, stop, load and save effect chains. An object's source block is
 * either filled and processed in place or, when a tempo or pitch member is active, pulled by the
 * chain through TempoFeedFill. Two static maps keyed by chain pointer carry look-ahead and tempo
 * state from block to block; the audio services reach them under the playback lock. Starting is in
 * two stages, global and then local for a block format, and uninstalling hands back the preview
 * feeder before the slots are emptied.
 */
#include "audiofx/audioeffect/ChainServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/output/AudioServices.h"
#include "audio/output/MasterChains.h"
#include "audio/output/ObjectChains.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/audioeffect/EffectPersistence.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "audiofx/gater/Gater.h"
#include "audiofx/kernels/ObjectEq.h"
#include "audiofx/proc/OfflineAudio.h"
#include "core/settings/ProgramSettings.h"
#include "model/edit/OfflineProcessing.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/MixerServices.h"
#include "model/records/RecordAttachments.h"
#include "project/load/EffectChunks.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// Leaves the lock on each return path, which the block functions with their early returns depend
// on.
class PlaybackLockScope {
 public:
  PlaybackLockScope() { EnterAudioPlaybackLock(); }
  ~PlaybackLockScope() { LeaveAudioPlaybackLock(); }
  PlaybackLockScope(const PlaybackLockScope&) = delete;
  PlaybackLockScope& operator=(const PlaybackLockScope&) = delete;
};

// The first track with a positive rate decides; a null project, or one without such a track, gets
// the rate of new movies.
int32_t RateOf(ProjektInfo* projekt) {
  if (projekt) {
    for (SampleInfo* track : TracksOf(projekt)) {
      if (track->si_SampleRate > 0) return track->si_SampleRate;
    }
  }
  return NewMovieSampleRate();
}

// Does nothing for a chain that already plays globally, whatever its mode. A chain running
// asynchronously must therefore be stopped before it can change to synchronous play.
void StartGlobal(CAudioEffect* chain, int32_t rate) {
  if (!chain || chain->HasStateFlag(EFFECT_GLOBAL_PLAYING)) return;
  AudioPlayInfo info;
  info.mode = AFX_PLAY_SYNCHRON;
  info.sampleRate = rate;
  chain->GlobalPlayStart(&info);
}

// Undoes the start in reverse order, local before global, and skips a stage that is not running.
void StopChain(CAudioEffect* chain) {
  if (!chain) return;
  if (chain->HasStateFlag(EFFECT_LOCAL_PLAYING)) chain->LocalPlayStop();
  if (chain->HasStateFlag(EFFECT_GLOBAL_PLAYING)) chain->GlobalPlayStop();
}

bool Sounds(CAudioEffect* chain) { return chain && chain->NeedsCalculation(); }

// Starts a chain for blocks of `format` in place (again when the format
// changed); false when it could not start, the chain stopped.
bool EnsureLocalPlay(CAudioEffect* chain, int32_t format, int32_t rate) {
  // StartGlobal tolerates a null chain but the tests after it do not, so callers check the chain
  // first.
  StartGlobal(chain, rate);
  if (chain->HasStateFlag(EFFECT_LOCAL_PLAYING) && chain->GetInputFormat() != format) chain->LocalPlayStop();
  if (chain->HasStateFlag(EFFECT_LOCAL_PLAYING)) return true;
  chain->SetProperty(4, format);
  chain->SetProperty(5, format);
  if (chain->LocalPlayStart(0) >= 0) return true;
  StopChain(chain);
  return false;
}

// Effects that look ahead (the spectral cleaning, the declipper) give their
// block out late by the latency they report. An object's source chain is fed
// that far ahead of the arrangement, and primed with the object's first
// frames when it starts, so that the object is heard where it lies.
constexpr int32_t kMaxChainLeadSeconds = 2;
// Look-ahead state of one chain. It counts only while the chain plays locally: next is compared
// only then, and a new local start sets frames again, so an entry left over from an earlier run
// has no effect.
struct ChainLead {
  int32_t frames = 0;
  int64_t next = 0;  // arrangement position the next block must start at
};
std::unordered_map<const CAudioEffect*, ChainLead>& ChainLeads() {
  static std::unordered_map<const CAudioEffect*, ChainLead> leads;
  return leads;
}

// The latency of a started chain in frames: the preview offsets of its
// members and the extra latencies each of them adds.
int32_t ChainLatencyFrames(CAudioEffect* chain, int32_t frameBytes, int32_t rate) {
  // Latencies come in bytes and are divided by the frame size of the format they belong to. A
  // member with 8-byte frames that reports 24576 bytes in full and 8192 for the preview adds 16384
  // / 8 = 2048 frames.
  int64_t frames = chain->GetTotalLatency(true) / frameBytes;
  chain->LockEffectList();
  for (CAudioEffect* member = chain->FindFirstEff(4, 96); member; member = chain->FindNextEff(4, 96)) {
    const int32_t bytes = AfxFrameBytes(member->GetOutputFormat());
    if (bytes > 0) frames += (member->GetTotalLatency(false) - member->GetTotalLatency(true)) / bytes;
  }
  chain->UnlockEffectList();
  // At most two seconds: 88200 frames at 44100. Rates below 8000 count as 8000, so the limit does
  // not fall to nothing when the rate is 0.
  return static_cast<int32_t>(std::clamp<int64_t>(frames, 0, int64_t{kMaxChainLeadSeconds} * std::max(rate, 8000)));
}

// One block through a chain in place, the chain started (again when the
// format changed); below 0 the chain failed and was stopped.
int32_t RunInPlace(CAudioEffect* chain, int32_t format, void* data, int32_t bytes, int32_t rate) {
  if (!EnsureLocalPlay(chain, format, rate)) return -1;
  const int32_t result = chain->DoEffect(static_cast<uint8_t*>(data), bytes, -1, nullptr, nullptr);
  // Stopping here lets the next block try a complete new start through EnsureLocalPlay instead of
  // running on in a failed state.
  if (result < 0) StopChain(chain);
  return result;
}

// A first chain with a tempo, pitch or resample effect that calculates takes
// more or less source than it gives out: it runs asynchronously and pulls
// its input through the object's tempo fill, the fill's request kept from
// block to block so that the source position carries on.
bool ChangesSpeedOrPitch(CAudioEffect* effect) {
  // A tempo effect at factor 1 and pitch 0 changes nothing, so the chain can stay in place; the
  // small tolerance absorbs float rounding. Factor 1.02 or any pitch beyond the tolerance makes
  // the chain pull.
  if (!effect || effect->GetEffectKind() != 0 || !effect->NeedsCalculation()) return false;
  return std::fabs(effect->GetParameterValueById(0) - 1.0f) > 1e-6f || std::fabs(effect->GetParameterValueById(1)) > 1e-6f;
}

bool PullsTempo(CAudioEffect* chain) {
  constexpr int32_t kTempoFamily = 140;
  constexpr uint32_t kCalculatingOnly = 0x20, kNeverCreate = 0x40;
  bool found = false;
  chain->LockEffectList();
  // Looks at the direct members and, for a nested chain, one level further down. The never-create
  // flag keeps the search from adding members, and the first hit ends both loops.
  for (CAudioEffect* m = chain->FindFirstEff(4, kNeverCreate); m && !found; m = chain->FindNextEff(4, kNeverCreate)) {
    const int32_t kind = m->GetEffectKind();
    if (kind == 2 || kind == 3) {
      for (CAudioEffect* e = m->FindFirstEff(kTempoFamily, 0x10 | kCalculatingOnly | kNeverCreate); e && !found;
           e = m->FindNextEff(kTempoFamily, 0x10 | kCalculatingOnly | kNeverCreate)) {
        found = ChangesSpeedOrPitch(e);
      }
    } else if (EffectTypeMatches(m->GetTypeId(), kTempoFamily)) {
      found = ChangesSpeedOrPitch(m);
    }
  }
  chain->UnlockEffectList();
  return found;
}

// Lives in the map and is handed to the chain by address as owner data. References into an
// unordered_map survive a rehash, so entries made for other chains do not move it; erasing the
// entry does end it, which is why the stop services stop the chain first.
struct TempoFeed {
  ObjectFillRequest request{};
  ObjectFillOwner owner{};
  int32_t (*fill)(ObjectFillRequest* request) = nullptr;
  int32_t format = 0;
  std::vector<float> floats;  // the chain's float output for a 16-bit engine
};
std::unordered_map<const CAudioEffect*, TempoFeed>& TempoFeeds() {
  static std::unordered_map<const CAudioEffect*, TempoFeed> feeds;
  return feeds;
}

// Serves the chain's demand for input. Fill position and pitch are not written here, so they keep
// what the previous fill left in the request; anything but 1 from the fill counts as failure and
// gives 0.
int32_t TempoFeedFill(AfxFillContext* context) {
  if (!context || !context->owner || !context->owner->data) return 0;
  auto* feed = static_cast<TempoFeed*>(context->owner->data);
  ObjectFillRequest& request = feed->request;
  request.ofr_OwnerKind = FILL_OWNER_OBJECT;
  request.ofr_Owner = &feed->owner;
  request.ofr_Format = feed->format;
  request.ofr_Destination = context->buffer;
  request.ofr_Bytes = context->length;
  request.ofr_LookAhead = 0;
  return feed->fill && feed->fill(&request) == 1 ? 1 : 0;
}

}  // namespace

// The kind is all that is checked before the cast, so data of an object record passed here must
// point to a TempoFeed, as RunTempoChain sets it up.
PlayListEntry* ObjectOfOwnerRecord(const AfxOwnerData* owner) {
  if (!owner || owner->kind != FILL_OWNER_OBJECT || !owner->data) return nullptr;
  return static_cast<const TempoFeed*>(owner->data)->owner.ofo_Object;
}

namespace {

// The play info is looked at only while the chain plays globally, and just the mode bits are
// compared.
bool PlaysAsynchron(CAudioEffect* chain) {
  return chain->HasStateFlag(EFFECT_GLOBAL_PLAYING) && (chain->GetPlayInfo().mode & AFX_PLAY_MODES) == AFX_PLAY_ASYNCHRON;
}

// Delivers one output block while the chain itself decides how much source it needs. Returns 1, or
// -1 after a failed start or fill.
int32_t RunTempoChain(CAudioEffect* chain, void* destination, int32_t bytes, int64_t position, int32_t format,
                      const ObjectFillOwner* owner, int32_t (*fill)(ObjectFillRequest* request), int32_t rate,
                      ChainLead& lead) {
  TempoFeed& feed = TempoFeeds()[chain];
  // The mode is given with GlobalPlayStart, so a chain playing synchronously has to stop
  // completely before it can pull.
  if (!PlaysAsynchron(chain)) {
    StopChain(chain);
    AudioPlayInfo info;
    info.mode = AFX_PLAY_ASYNCHRON;
    info.sampleRate = rate;
    if (chain->GlobalPlayStart(&info) < 0) return -1;
  }
  // A jump in the arrangement or a new format ends the local run, and that in turn makes the
  // request below start again at the new position.
  if (chain->HasStateFlag(EFFECT_LOCAL_PLAYING) && (lead.next != position || chain->GetInputFormat() != format)) {
    chain->LocalPlayStop();
  }
  if (!chain->HasStateFlag(EFFECT_LOCAL_PLAYING)) {
    // Reset only when no local run is going on. Doing it for each block would throw away the
    // source position, which at a changed tempo no longer equals the arrangement position.
    feed.request = ObjectFillRequest{};
    feed.request.ofr_FillPosition = static_cast<int32_t>(position);
    feed.request.ofr_Pitch = 1.0;
  }
  // Without an owner the one from an earlier block stays in use.
  if (owner) feed.owner = *owner;
  feed.fill = fill;
  feed.format = format;
  // The chain fetches its own input, so no look-ahead is added. The next expected position counts
  // output frames: 4096 bytes of 4-byte frames at 48000 give 49024.
  lead.frames = 0;
  lead.next = position + bytes / AfxFrameBytes(format);
  AfxOwnerData data;
  data.kind = FILL_OWNER_OBJECT;
  data.data = &feed;
  if (format & kAfxFormatFloat) {
    const int32_t result = chain->FillAudioBufferAsynchron(static_cast<uint8_t*>(destination), bytes, &data,
                                                           position, format, format, &TempoFeedFill);
    if (result < 0) {
      StopChain(chain);
      return -1;
    }
    return 1;
  }
  // A 16-bit engine: the members after the chain's float converter give
  // float, so the chain runs into a float block that is narrowed here.
  const int32_t floatFormat = format | kAfxFormatFloat;
  // Each 16-bit value becomes a 4-byte float: 4096 bytes are 2048 values and a float block of 8192
  // bytes. The vector is kept with the feed, so blocks of equal size need no new allocation.
  const int32_t values = bytes / 2;
  std::vector<float>& block = feed.floats;
  block.resize(static_cast<size_t>(values));
  const int32_t result = chain->FillAudioBufferAsynchron(reinterpret_cast<uint8_t*>(block.data()), values * 4, &data,
                                                         position, format, floatFormat, &TempoFeedFill);
  if (result < 0) {
    StopChain(chain);
    return -1;
  }
  // Full scale 1.0 becomes 32768 and is clamped to 32767, while -1.0 fits exactly as -32768;
  // without the clamp a loud peak would wrap to the opposite sign.
  auto* out = static_cast<int16_t*>(destination);
  for (int32_t i = 0; i < values; ++i)
    out[i] = static_cast<int16_t>(std::clamp<long>(std::lrintf(block[static_cast<size_t>(i)] * 32768.0f), -32768, 32767));
  return 1;
}

// Calls f for the chains picked by the arguments, null entries included, so f must accept null.
// Naming a track leaves out the master chains even when master is true.
template <class F>
void ForEachChainOf(ProjektInfo* projekt, SampleInfo* onlyTrack, bool master, bool objects, F f) {
  if (master && !onlyTrack) {
    for (int32_t i = 0; i < 2; ++i) f(GetMasterChain(projekt, i));
  }
  if (!objects) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (onlyTrack && track != onlyTrack) continue;
    for (PlayListEntry* object : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      int32_t count = 0;
      CAudioEffect** array = GetObjectChainArray(object, &count);
      for (int32_t i = 0; array && i < count; ++i) f(array[i]);
    }
  }
}

// Attachments.

// Only a movie has master chains. Media projects are also made on the frame
// reader's thread (for thumbnails), which must not take the playback lock.
void CreateMaster(ProjektInfo* projekt) {
  if (projekt && projekt->pi_Type == PROJEKT_MOVIE) InitMasterAudioFX(projekt);
}

void FreeMaster(ProjektInfo* projekt) { DropMasterAudioFX(projekt); }

void CopyObject(const PlayListEntry* from, PlayListEntry* to, uint32_t) {
  // Cleared before the early return, so the copy of an object without chains ends with null and a
  // count of 0.
  to->ple_AudioFXChains = nullptr;
  to->ple_AudioFXChainCount = 0;
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(const_cast<PlayListEntry*>(from), &count);
  if (!array) return;
  // The copy plays on its own: it gets chains of its own (an empty entry
  // stays empty).
  auto** copy = new CAudioEffect*[static_cast<size_t>(count)]();
  // With 0x4 the duplicate is meant to be a separate chain, not a reference to the original;
  // sharing one would mix the play state of two objects.
  for (int32_t i = 0; i < count; ++i) copy[i] = array[i] ? array[i]->DuplicateEffect(0x4) : nullptr;
  to->ple_AudioFXChains = copy;
  to->ple_AudioFXChainCount = count;
}

void FreeObject(PlayListEntry* object) { FreeObjectAudioFX(object); }

// A master chain set read before its movie exists.
struct StagedChains {
  // The record owns these chains until they are applied or freed. Exactly one of
  // ApplyMasterEffects and FreeMasterEffects may receive it, since both delete it.
  CAudioEffect* chains[2] = {nullptr, nullptr};
};

void* ReadMasterEffects(HMMIO file, MMCKINFO* list) {
  auto* staged = new StagedChains;
  // A failed load can leave the first chain already read, so whatever is there is closed before
  // the record goes.
  if (!LoadChainSet(file, list, staged->chains, 2)) {
    for (CAudioEffect* chain : staged->chains) {
      if (chain) chain->CloseEffect();
    }
    delete staged;
    return nullptr;
  }
  return staged;
}

void ApplyMasterEffects(ProjektInfo* movie, void* record) {
  auto* staged = static_cast<StagedChains*>(record);
  // The movie may have no chain array yet, and SetMasterChain needs a place to put the chains.
  if (!GetMasterChainArray(movie, nullptr)) InitMasterAudioFX(movie);
  for (int32_t i = 0; i < 2; ++i) {
    // Ownership passes to the movie and the slot is cleared. A chain missing from the record
    // leaves the movie's present one in place.
    if (staged->chains[i]) SetMasterChain(movie, i, staged->chains[i]);
    staged->chains[i] = nullptr;
  }
  delete staged;
  KeepMasterConfigurationMembers(movie);
  ValidateMasterAudioFX(movie);
}

void FreeMasterEffects(void* record) {
  auto* staged = static_cast<StagedChains*>(record);
  for (CAudioEffect* chain : staged->chains) {
    if (chain) chain->CloseEffect();
  }
  delete staged;
}

}  // namespace

namespace {

using FeedFn = decltype(PlaybackPeerServices::feedEffectPreview);

// The other previews' feeders are whoever filled the member before.
FeedFn& FeederBefore() {
  static FeedFn before = nullptr;
  return before;
}

// Answers for the gater preview and passes other modes to the feeder that was installed before, or
// returns false if there was none.
bool FeedPreview(PlayUnit* unit, int32_t playMode) {
  if (playMode == PLAY_MODE_GATER_PREVIEW) return GaterPreviewBlock(unit);
  FeedFn before = FeederBefore();
  return before ? before(unit, playMode) : false;
}

}  // namespace

void InstallAudioEffectChainServices() {
  InstallChainRowPlaceholders();
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) {
    // A second install must not record FeedPreview as its own predecessor: it would then call
    // itself without end for each mode other than the gater's.
    if (peers.feedEffectPreview != &FeedPreview) FeederBefore() = peers.feedEffectPreview;
    peers.feedEffectPreview = &FeedPreview;
  });
  RegisterAttachmentKind<ProjektInfo>({kMasterAudioEffectsAttachment, &CreateMaster, nullptr, &FreeMaster});
  RegisterAttachmentKind<PlayListEntry>({kObjectAudioEffectsAttachment, nullptr, &CopyObject, &FreeObject});

  AudioServiceSlot().Update([](AudioServices& audio) {
    audio.projectTempoFactor = [](ProjektInfo* projekt) { return afx::GetProjectTempoFactor(projekt, 0); };
    audio.setProjectTempoFactor = [](ProjektInfo* projekt, double factor) {
      afx::SetProjectTSPSResParams(projekt, factor, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x4 | 0x1);
    };
    audio.hasMasterInputChain = [](ProjektInfo* projekt) {
      PlaybackLockScope lock;
      return Sounds(GetMasterChain(projekt, 0));
    };
    // Fills the bus first and then processes it where it lies. A chain with nothing to calculate
    // still returns 1, because the bus holds valid sound; -1 means that the fill or the chain
    // failed.
    audio.runMasterInputChain = [](ProjektInfo* projekt, int32_t format, void* bus, int32_t bytes,
                                   MasterFillRequest* fill) -> int32_t {
      PlaybackLockScope lock;
      CAudioEffect* chain = GetMasterChain(projekt, 0);
      RestartChainIfRequested(chain);
      if (!fill) return -1;
      fill->mfr_Destination = bus;
      fill->mfr_Bytes = bytes;
      if (MasterChainFill(fill) != 1) return -1;
      if (!Sounds(chain)) return 1;
      return RunInPlace(chain, format, bus, bytes, RateOf(projekt)) < 0 ? -1 : 1;
    };
    // False covers both a chain with nothing to do and one that failed, so the caller cannot tell
    // the two apart.
    audio.runMasterOutputChain = [](ProjektInfo* projekt, int32_t format, void* bus, int32_t bytes) {
      PlaybackLockScope lock;
      CAudioEffect* chain = GetMasterChain(projekt, 1);
      RestartChainIfRequested(chain);
      if (!Sounds(chain)) return false;
      return RunInPlace(chain, format, bus, bytes, RateOf(projekt)) >= 0;
    };
    // Only the global stage starts here; the local one waits for the first block, when the format
    // is known.
    audio.startEffectChains = [](ProjektInfo* projekt, uint32_t) {
      PlaybackLockScope lock;
      const int32_t rate = RateOf(projekt);
      ForEachChainOf(projekt, nullptr, true, true, [rate](CAudioEffect* chain) { StartGlobal(chain, rate); });
    };
    audio.stopEffectChains = [](ProjektInfo* projekt, uint32_t) {
      PlaybackLockScope lock;
      ForEachChainOf(projekt, nullptr, true, true, [](CAudioEffect* chain) {
        StopChain(chain);
        // Erased after the stop, as the chain may hold the feed's address while it runs.
        ChainLeads().erase(chain);
        TempoFeeds().erase(chain);
      });
    };
    audio.stopRunningEffects = [](ProjektInfo* projekt, SampleInfo* track, uint32_t flags) {
      PlaybackLockScope lock;
      int32_t running = 0;
      // Flag 0x8 leaves the objects out, but not when a track is named: 0x8 alone reaches just the
      // master chains, 0x8 with a track reaches that track's objects.
      const bool objects = !(flags & 0x8) || track;
      ForEachChainOf(projekt, track, true, objects, [&running](CAudioEffect* chain) {
        // Global play goes on, so the next block needs just a local start. The result is the
        // number of chains stopped.
        if (chain && chain->HasStateFlag(EFFECT_LOCAL_PLAYING)) {
          chain->LocalPlayStop();
          ++running;
        }
      });
      return running;
    };
    audio.objectChainInfo = [](PlayListEntry* object, int32_t index, int32_t* sampleRate, bool* takesInt16) {
      PlaybackLockScope lock;
      CAudioEffect* chain = GetObjectChain(object, index);
      // When the chain has nothing to calculate the output arguments are left untouched.
      if (!Sounds(chain)) return false;
      if (sampleRate) *sampleRate = 0;
      if (takesInt16) *takesInt16 = !chain->HasPropertyFlags(AFX_PROPERTY_FORCE_FLOAT_CALC);
      return true;
    };
    audio.runObjectSourceChain = [](PlayListEntry* object, void* destination, int32_t bytes, int32_t position,
                                    int32_t, int32_t outputFormat, ObjectFillOwner* owner,
                                    int32_t (*fill)(ObjectFillRequest* request)) -> int32_t {
      PlaybackLockScope lock;
      CAudioEffect* chain = GetObjectChain(object, 0);
      // A chain whose format or algorithm changed starts again with this block.
      RestartChainIfRequested(chain);
      const int32_t frameBytes = AfxFrameBytes(outputFormat);
      // A block shorter than one frame is refused because the priming loop below advances by bytes
      // / frameBytes frames; at 0 it would never end.
      if (!chain || !fill || frameBytes <= 0 || bytes < frameBytes) return -1;
      const int32_t rate = RateOf(owner ? owner->ofo_Projekt : nullptr);
      // The source from `at` into `into` through the chain in place.
      auto run = [&](void* into, int32_t length, int64_t at) {
        ObjectFillRequest request{};
        request.ofr_OwnerKind = FILL_OWNER_OBJECT;
        request.ofr_Owner = owner;
        request.ofr_Format = outputFormat;
        request.ofr_Destination = into;
        request.ofr_Bytes = length;
        request.ofr_FillPosition = static_cast<int32_t>(at);
        request.ofr_Pitch = 1.0;
        request.ofr_LookAhead = 0;
        if (fill(&request) != 1) return -1;
        return RunInPlace(chain, outputFormat, into, length, rate);
      };
      ChainLead& lead = ChainLeads()[chain];
      if (PullsTempo(chain))
        return RunTempoChain(chain, destination, bytes, position, outputFormat, owner, fill, rate, lead);
      // Reached when the tempo members have gone back to neutral. StartGlobal would leave the
      // asynchronous mode as it is, so the chain is stopped here and starts synchronously below.
      if (PlaysAsynchron(chain)) StopChain(chain);
      // A block that does not follow the one before (a jump, another pass)
      // starts the chain afresh, its look-ahead with it.
      if (chain->HasStateFlag(EFFECT_LOCAL_PLAYING) && lead.next != position) chain->LocalPlayStop();
      if (!chain->HasStateFlag(EFFECT_LOCAL_PLAYING) || chain->GetInputFormat() != outputFormat) {
        if (!EnsureLocalPlay(chain, outputFormat, rate)) return -1;
        // Asked only after the start, because the latency is that of a started chain in this
        // format.
        lead.frames = ChainLatencyFrames(chain, frameBytes, rate);
        // What comes out while the chain takes in its look-ahead is the
        // latency's silence: it is not heard.
        std::vector<uint8_t> scratch(static_cast<size_t>(bytes));
        // With a latency of 2500 frames and blocks of 1024 this feeds 1024, 1024 and 452 frames,
        // beginning at position.
        for (int32_t done = 0; done < lead.frames;) {
          const int32_t frames = std::min(lead.frames - done, bytes / frameBytes);
          if (run(scratch.data(), frames * frameBytes, int64_t{position} + done) < 0) return -1;
          done += frames;
        }
      }
      // Continuing that example, the first audible block reads from position + 2500 and the next
      // one, at position + 1024, from position + 3524, so the source runs on without a gap.
      lead.next = int64_t{position} + bytes / frameBytes;
      return run(destination, bytes, int64_t{position} + lead.frames);
    };
    // No project comes with the call, so the rate of new movies is used. Nothing is reported back
    // if the chain fails.
    audio.runObjectPostChain = [](PlayListEntry* object, int32_t format, void* frames, int32_t bytes) {
      PlaybackLockScope lock;
      CAudioEffect* chain = GetObjectChain(object, 1);
      RestartChainIfRequested(chain);
      if (Sounds(chain)) RunInPlace(chain, format, frames, bytes, NewMovieSampleRate());
    };
    audio.objectChainRingsOn = [](PlayListEntry*) { return false; };
    // Stops the local run of both chains and drops their look-ahead and tempo state, so the next
    // block primes the chain or sets its source position again.
    audio.stopObjectChainsLocally = [](PlayListEntry* object) {
      PlaybackLockScope lock;
      for (int32_t i = 0; i < 2; ++i) {
        CAudioEffect* chain = GetObjectChain(object, i);
        if (chain && chain->HasStateFlag(EFFECT_LOCAL_PLAYING)) chain->LocalPlayStop();
        ChainLeads().erase(chain);
        TempoFeeds().erase(chain);
      }
    };
  });

  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.getTempoFactor = [](PlayListEntry* object, uint32_t flags, ProjektInfo* projekt) {
      return static_cast<float>(afx::GetPlayListEntryTempoFactor(object, flags, projekt));
    };
    arrangement.prepareObjectEffectChain = [](PlayListEntry* object) { return ValidateObjectAudioFX(object); };
    arrangement.appendAudioEffectLabel = [](PlayListEntry* object, std::string* text) {
      BuildObjectEffectLabel(object, text);
      if (text && dxp::ObjectPlugInChain(object)) *text += "  DirectX";
    };
    arrangement.setupTempoPitchBeatMode = [](PlayListEntry* object) {
      afx::SetupTempoPitchBeatMode(GetObjectChain(object, 0), object, 0);
    };
  });

  MixerServiceSlot().Update([](MixerServices& mixer) {
    mixer.getProjectTempoFactor = [](ProjektInfo* projekt, int32_t) { return afx::GetProjectTempoFactor(projekt, 0); };
    mixer.setTSPSResParams = [](PlayListEntry* object, double factor, double pitch, int32_t mode) {
      afx::SetPlayListEntryTSPSResParams(object, factor, pitch, static_cast<uint32_t>(mode), nullptr);
    };
  });

  OfflineProcessServiceSlot().Update([](OfflineProcessServices& offline) {
    offline.renderObjectEffectChain = [](PlayListEntry* object, ProjektInfo* media, AudioProcessParams*) {
      return ApplyObjectAudioFXToMedia(media, object);
    };
    offline.getTempoAndPitch = [](PlayListEntry* object, float* factor, float* pitch) {
      // Neutral values to begin with, so the caller gets factor 1 and pitch 0 if the query writes
      // nothing. Either output may be null.
      double tempo = 1.0, shift = 0.0;
      const bool active = afx::GetPlayListEntryTSPSResParams(object, &tempo, &shift, 0, nullptr);
      if (factor) *factor = static_cast<float>(tempo);
      if (pitch) *pitch = static_cast<float>(shift);
      return active;
    };
    offline.applyGaterPattern = [](ProjektInfo* media, PlayListEntry* object) { return ApplyGaterToProjekt(media, object); };
  });
  InstallOfflineAudioServices();

  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.loadObjectEffects = [](const char* path, PlayListEntry* object) { return LoadObjectEffectsFile(path, object); };
  });

  EffectChunkServiceSlot().Update([](EffectChunkServices& chunks) {
    chunks.saveObjectEffects = [](HMMIO file, PlayListEntry* object) { return SaveObjectAudioFX(file, object, 0); };
    chunks.saveMasterEffects = [](HMMIO file, ProjektInfo* movie) { return SaveMasterAudioFX(file, movie, 0); };
    chunks.loadObjectEffects = [](HMMIO file, MMCKINFO* list, PlayListEntry* object) {
      return LoadObjectAudioFX(file, list, object, false, nullptr);
    };
    chunks.loadObjectEffectStates = [](HMMIO file, MMCKINFO* chunk, PlayListEntry* object) {
      return LoadFxStateObjectEffects(file, chunk, object);
    };
    chunks.readMasterEffects = &ReadMasterEffects;
    chunks.applyMasterEffects = &ApplyMasterEffects;
    chunks.freeMasterEffects = &FreeMasterEffects;
    chunks.updateObjectEqualiser = [](ProjektInfo* movie, PlayListEntry* object) {
      // Without a movie, or with a rate that is not positive, the equaliser is set up for 44100.
      UpdateLegacyObjectEqAt(object, movie && movie->pi_Periods > 0 ? movie->pi_Periods : 44100);
    };
  });
}

// Takes back what the install put in place; the slot members become null, so a caller has to test
// them before use.
void UninstallAudioEffectChainServices() {
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) {
    // Restored only while FeedPreview is still in the slot; a feeder put there later by other code
    // is left alone.
    if (peers.feedEffectPreview == &FeedPreview) peers.feedEffectPreview = FeederBefore();
  });
  // Movies freed from now on no longer free their master chains: they go now.
  UnregisterAttachmentKind<ProjektInfo>(kMasterAudioEffectsAttachment);
  DropEveryMasterAudioFX();
  UnregisterAttachmentKind<PlayListEntry>(kObjectAudioEffectsAttachment);
  AudioServiceSlot().Update([](AudioServices& audio) {
    audio.projectTempoFactor = nullptr;
    audio.setProjectTempoFactor = nullptr;
    audio.hasMasterInputChain = nullptr;
    audio.runMasterInputChain = nullptr;
    audio.runMasterOutputChain = nullptr;
    audio.startEffectChains = nullptr;
    audio.stopEffectChains = nullptr;
    audio.stopRunningEffects = nullptr;
    audio.objectChainInfo = nullptr;
    audio.runObjectSourceChain = nullptr;
    audio.runObjectPostChain = nullptr;
    audio.objectChainRingsOn = nullptr;
    audio.stopObjectChainsLocally = nullptr;
  });
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.getTempoFactor = nullptr;
    arrangement.prepareObjectEffectChain = nullptr;
    arrangement.appendAudioEffectLabel = nullptr;
    arrangement.setupTempoPitchBeatMode = nullptr;
  });
  MixerServiceSlot().Update([](MixerServices& mixer) {
    mixer.getProjectTempoFactor = nullptr;
    mixer.setTSPSResParams = nullptr;
  });
  OfflineProcessServiceSlot().Update([](OfflineProcessServices& offline) {
    offline.renderObjectEffectChain = nullptr;
    offline.getTempoAndPitch = nullptr;
    offline.reverseProjektRange = nullptr;
    offline.normalizeAllTracks = nullptr;
    offline.applyTempoChange = nullptr;
    offline.applyGaterPattern = nullptr;
  });
  // This slot is emptied as a whole, while the others have just the listed members cleared and
  // keep the rest.
  EffectChunkServiceSlot().Exchange(EffectChunkServices{});
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.loadObjectEffects = nullptr;
  });
}
