/*
 * Mixes stereo blocks in the engine's format, 16-bit or float: equalises each track, adds scaled
 * copies of the track mixes to two shared aux buffers, and finishes the bus with master volume,
 * equaliser and aux returns. Within a block the order matters: the aux buffers are cleared, then
 * the sends add to them, then the master strip takes them into the bus and clears the part it
 * used. The settings come from the project's master record and from each track's channel record,
 * which the functions at the end set up and free. The integer code reports clipping through global
 * counters that the strips reset when they start work.
 */
#include "audio/output/MixerStrips.h"

#include <atomic>
#include <cstring>

#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/SampleFormats.h"
#include "audio/playback/MixPrimitives16.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "records/Ranges.h"

namespace {

std::atomic<int32_t> mixdownRenders{0};

template <typename Walk>
void ForEachTrack(ProjektInfo* projekt, Walk walk) {
  for (SampleInfo* track : TracksOf(projekt)) walk(track);
}

// The master volumes of this block: silent when muted, unless a mixdown or
// wave export renders.
void MasterVolumes(const MixMaster* master, float& left, float& right) {
  left = master->mm_VolumeLeft;
  right = master->mm_VolumeRight;
  if ((master->mm_Flags & MIX_MASTER_MUTED) && !IsMixdownRendering()) left = right = 0.0f;
}

// One aux return of the master: scaled, through the reverb when it is on and
// not bypassed, added to the bus and cleared.
template <typename Sample>
void RunAuxReturn(ProjektInfo* projekt, MixMaster* master, int32_t aux, Sample* bus, int32_t frames, int32_t offset,
                  float volumeLeft, float volumeRight, bool scaleByVolume) {
  const uint32_t returnFlag = aux == 0 ? MIX_AUX1_RETURN : MIX_AUX2_RETURN;
  const uint32_t reverbFlag = aux == 0 ? MIX_AUX1_REVERB : MIX_AUX2_REVERB;
  const uint32_t bypassFlag = aux == 0 ? MIX_AUX1_REVERB_BYPASS : MIX_AUX2_REVERB_BYPASS;
  auto* buffer = static_cast<Sample*>(GetAuxSendBuffer(aux));
  // With its return flag off the buffer is neither mixed nor cleared, so whatever the sends put
  // there stays until ClearAuxSendBuffers runs.
  if (!(master->mm_Flags & returnFlag) || !buffer) return;
  buffer += 2 * int64_t{offset};
  const float level = aux == 0 ? master->mm_Aux1Level : master->mm_Aux2Level;
  // The bus got its master volume before this call, so a return that joins it now needs the same
  // volume here. A volume of 0.5 and an aux level of 0.8 give 0.4. The scaling comes before the
  // reverb and the plug-in chain, so both work on the reduced signal.
  const float left = scaleByVolume ? volumeLeft * level : level;
  const float right = scaleByVolume ? volumeRight * level : level;
  const bool reverb = (master->mm_Flags & reverbFlag) && !(master->mm_Flags & bypassFlag);
  if constexpr (sizeof(Sample) == 2) {
    if (left != 1.0f) ScaleChannel16(buffer, frames, static_cast<int32_t>(left * 65536.0f), 2);
    if (right != 1.0f) ScaleChannel16(buffer + 1, frames, static_cast<int32_t>(right * 65536.0f), 2);
    if (reverb) Reverb16(&master->mm_Reverb, buffer, 2 * frames, 2);
    // The last argument is in bytes: 4 for a 16-bit stereo frame here, 8 for a float one below.
    // Index 0 is left out, as the aux chains are 1 and 2.
    AudioRunMasterPlugInChain(projekt, aux + 1, buffer, frames * 4);
    MixStereo16(buffer, bus, 2 * frames, 0, 0, false);
  } else {
    if (left != 1.0f) ScaleChannelFloat(buffer, frames, left, 2);
    if (right != 1.0f) ScaleChannelFloat(buffer + 1, frames, right, 2);
    if (reverb) ReverbFloat(&master->mm_Reverb, 32767, buffer, 2 * frames, 2, false);
    AudioRunMasterPlugInChain(projekt, aux + 1, buffer, frames * 8);
    MixStereoFloat(buffer, bus, 2 * frames, 0, 0, false);
  }
  // The sends only ever add to this buffer, so a stretch left standing would sound again. Just the
  // frames from the offset are zeroed, because later stretches of the same block still wait to be
  // mixed.
  std::memset(buffer, 0, static_cast<size_t>(frames) * 2 * sizeof(Sample));
}

}  // namespace

MixMaster* GetMixMaster(ProjektInfo* projekt) { return projekt ? projekt->pi_MixMaster : nullptr; }

// A counter rather than a flag, so renders may nest. Each call with true needs one with false, or
// a muted master stays audible.
void EnterMixdownRender(bool enter) { mixdownRenders += enter ? 1 : -1; }
bool IsMixdownRendering() { return mixdownRenders.load() > 0; }

// Clears from the start of the block, whatever offset the strips use later, and only the buffers
// whose send flag is set.
void ClearAuxSendBuffers(ProjektInfo* projekt, int32_t frames) {
  MixMaster* master = GetMixMaster(projekt);
  if (frames <= 0 || !master) return;
  const size_t bytes = static_cast<size_t>(frames) * EngineFrameBytes();
  if ((master->mm_Flags & MIX_AUX1_SEND) && GetAuxSendBuffer(0)) std::memset(GetAuxSendBuffer(0), 0, bytes);
  if ((master->mm_Flags & MIX_AUX2_SEND) && GetAuxSendBuffer(1)) std::memset(GetAuxSendBuffer(1), 0, bytes);
}

// Returns 1 if at least one bus received sound and 0 otherwise; it is not a count. A send level of
// 0 skips its bus.
int32_t AddTrackToAuxSends(ProjektInfo* projekt, SampleInfo* track, void* /*bus*/, const void* trackMix,
                           int32_t frames, int32_t /*position*/, int32_t offset) {
  MixMaster* master = GetMixMaster(projekt);
  if (frames <= 0 || !master || !track || (master->mm_Flags & MIX_NO_AUX_SENDS)) return 0;
  const int32_t levels[2] = {(master->mm_Flags & MIX_AUX1_SEND) ? track->si_AuxSend1 : 0,
                             (master->mm_Flags & MIX_AUX2_SEND) ? track->si_AuxSend2 : 0};
  int32_t added = 0;
  for (int32_t aux = 0; aux < 2; ++aux) {
    void* buffer = GetAuxSendBuffer(aux);
    if (!levels[aux] || !buffer) continue;
    if (AudioEngineFormat == AUDIO_FORMAT_INT16) {
      AddScaled16(static_cast<int16_t*>(buffer) + 2 * int64_t{offset},
                  static_cast<const int16_t*>(trackMix) + 2 * int64_t{offset}, frames, levels[aux]);
    } else {
      // The factor is 1/32767, so a full send of 32767 is unity in float. The 16-bit path shifts
      // by 15 instead and lands just below: a sample of 10000 becomes 9999.
      const float gain = static_cast<float>(levels[aux] * 0.00003051850947599719);
      float* out = static_cast<float*>(buffer) + 2 * int64_t{offset};
      const float* in = static_cast<const float*>(trackMix) + 2 * int64_t{offset};
      for (int32_t i = 0; i < 2 * frames; ++i) out[i] += in[i] * gain;
    }
    added = 1;
  }
  return added;
}

// The count is in values, not frames, so a count of 8 ramps over 4 frames and an odd last value is
// ignored.
void AuxSendRamp(SampleInfo* track, void* auxBuffer, const void* source, int32_t count, int32_t from, int32_t to) {
  if (!auxBuffer || !source || count <= 0) return;
  const int32_t frames = count / 2;
  if (frames <= 0) return;
  double panLeft = 1.0;
  double panRight = 1.0;
  if (track && track->si_Channels == 1) {
    if (track->si_Pan < 0) {
      // Pan only ever lowers the opposite side: -16384 halves the right and leaves the left at
      // 1.0, and 32767 silences the left.
      panRight = (track->si_Pan + 32768) / 32768.0;
    } else {
      panLeft = (32767 - track->si_Pan) / 32768.0;
    }
  }
  // The level is applied before it steps, so the ramp stops one step short of its target and a
  // following ramp can start there without a repeated value. From 0 to 16384 over 4 frames the
  // gains are 0, 0.25, 0.5 and 0.75.
  const double step = (to - from) / 16384.0 / frames;
  double level = from / 16384.0;
  if (AudioEngineFormat == AUDIO_FORMAT_INT16) {
    auto* out = static_cast<int16_t*>(auxBuffer);
    const auto* in = static_cast<const int16_t*>(source);
    int32_t clips = 0;
    for (int32_t i = 0; i < frames; ++i, level += step) {
      out[2 * i] = SaturateToInt16(out[2 * i] + static_cast<int64_t>(in[2 * i] * level * panLeft), clips);
      out[2 * i + 1] = SaturateToInt16(out[2 * i + 1] + static_cast<int64_t>(in[2 * i + 1] * level * panRight), clips);
    }
    ClipCount += clips;
  } else {
    auto* out = static_cast<float*>(auxBuffer);
    const auto* in = static_cast<const float*>(source);
    for (int32_t i = 0; i < frames; ++i, level += step) {
      out[2 * i] += static_cast<float>(in[2 * i] * level * panLeft);
      out[2 * i + 1] += static_cast<float>(in[2 * i + 1] * level * panRight);
    }
  }
}

// Here 1.0 is exact unity in both formats, since it becomes 32768 for the 15-bit shift in
// AddScaled16. No pan is applied, even for a mono track.
void AuxSendConstant(void* auxBuffer, const void* source, int32_t count, float level) {
  if (!auxBuffer || !source || count <= 0) return;
  if (AudioEngineFormat == AUDIO_FORMAT_INT16) {
    AddScaled16(static_cast<int16_t*>(auxBuffer), static_cast<const int16_t*>(source), count / 2,
                static_cast<int32_t>(level * 32768.0f));
  } else {
    auto* out = static_cast<float*>(auxBuffer);
    const auto* in = static_cast<const float*>(source);
    for (int32_t i = 0; i < count; ++i) out[i] += in[i] * level;
  }
}

// The track owns the record through the untyped first filter slot, so nothing else may be stored
// there; FreeTrackMixBuffers deletes it as this type.
TrackEqualiser* GetTrackEqualiser(SampleInfo* track) {
  if (!track) return nullptr;
  auto* equaliser = static_cast<TrackEqualiser*>(track->si_MixChannel.mc_EqFilters[0]);
  if (!equaliser) {
    equaliser = new TrackEqualiser{};
    track->si_MixChannel.mc_EqFilters[0] = equaliser;
  }
  return equaliser;
}

// Bands with gain 0 are passed over before GetTrackEqualiser is called, so a track with a flat
// equaliser never gets a record made here.
void TrackStrip16(ProjektInfo* projekt, int32_t /*trackIndex*/, int32_t /*channels*/, SampleInfo* track,
                  int16_t* buffer, int32_t frames) {
  MixMaster* master = GetMixMaster(projekt);
  if (frames < 1 || !master || !track || (master->mm_Flags & MIX_EFFECTS_BYPASS)) return;
  ClipCountLeft = ClipCountRight = 0;
  for (int32_t band = 0; band < kTrackEqBands; ++band)
    if (track->si_MixChannel.mc_EqGain[band] != 0.0f)
      EqBand16(&GetTrackEqualiser(track)->te_Bands[band], buffer, frames, 2, 2);
}

void TrackStripFloat(ProjektInfo* projekt, int32_t /*trackIndex*/, int32_t /*channels*/, SampleInfo* track,
                     float* buffer, int32_t frames) {
  MixMaster* master = GetMixMaster(projekt);
  if (frames < 1 || !master || !track || (master->mm_Flags & MIX_EFFECTS_BYPASS)) return;
  ClipCountLeft = ClipCountRight = 0;
  bool any = false;
  for (int32_t band = 0; band < kTrackEqBands; ++band) any |= track->si_MixChannel.mc_EqGain[band] != 0.0f;
  // With every band off the samples stay untouched; the silence checks run only around real
  // filtering, on each channel separately.
  if (!any) return;
  CheckSilenceAndSetZeroQuick(buffer, frames, 2);
  CheckSilenceAndSetZeroQuick(buffer + 1, frames, 2);
  for (int32_t band = 0; band < kTrackEqBands; ++band)
    if (track->si_MixChannel.mc_EqGain[band] != 0.0f)
      EqBandFloat(&GetTrackEqualiser(track)->te_Bands[band], buffer, frames, 2, 2);
  CheckSilenceAndSetZeroQuick(buffer, frames, 2);
  CheckSilenceAndSetZeroQuick(buffer + 1, frames, 2);
}

void MasterStrip16(ProjektInfo* projekt, int16_t* bus, void* /*second*/, int32_t frames, int32_t /*meterIndex*/,
                   int32_t offset) {
  ClipCountLeft = ClipCountRight = ClipCount = 0;
  MixMaster* master = GetMixMaster(projekt);
  if (!master || frames <= 0) return;
  float left, right;
  MasterVolumes(master, left, right);
  if (left != 1.0f) {
    ScaleChannel16(bus, frames, static_cast<int32_t>(left * 65536.0f), 2);
    // ScaleChannel16 adds to the one shared counter, so it is moved to the left total and zeroed
    // before the right channel is scaled; otherwise left clips would count as right ones.
    ClipCountLeft += ClipCount;
    ClipCount = 0;
  }
  if (right != 1.0f) {
    ScaleChannel16(bus + 1, frames, static_cast<int32_t>(right * 65536.0f), 2);
    ClipCountRight += ClipCount;
    ClipCount = 0;
  }
  if (!(master->mm_Flags & MIX_EFFECTS_BYPASS))
    for (int32_t band = 0; band < kMasterEqBands; ++band)
      if (master->mm_EqGain[band] != 0.0f) EqBand16(&master->mm_EqBands[band], bus, frames, 2, 2);
  // The returns join after the equaliser, so the master bands do not colour them.
  RunAuxReturn(projekt, master, 0, bus, frames, offset, left, right, true);
  RunAuxReturn(projekt, master, 1, bus, frames, offset, left, right, true);
}

void MasterStripFloat(ProjektInfo* projekt, float* bus, void* /*second*/, int32_t frames, int32_t /*meterIndex*/,
                      double /*rate*/, uint32_t flags, int32_t offset) {
  ClipCountLeft = ClipCountRight = ClipCount = 0;
  MixMaster* master = GetMixMaster(projekt);
  if (!master || frames <= 0) return;
  float left, right;
  MasterVolumes(master, left, right);
  // The volume bit 0x8 has an effect only together with 0x4.
  if (flags & 0x4) {
    if (flags & 0x8) {
      if (left != 1.0f) ScaleChannelFloat(bus, frames, left, 2);
      if (right != 1.0f) ScaleChannelFloat(bus + 1, frames, right, 2);
    }
    if (!(master->mm_Flags & MIX_EFFECTS_BYPASS))
      for (int32_t band = 0; band < kMasterEqBands; ++band)
        if (master->mm_EqGain[band] != 0.0f) EqBandFloat(&master->mm_EqBands[band], bus, frames, 2, 2);
  }
  if (flags & 0x2) {
    // Without 0x4 the returns come in at their aux levels alone, and neither master volume nor
    // mute reaches them.
    const bool scale = (flags & 0x4) && (flags & 0x2);
    RunAuxReturn(projekt, master, 0, bus, frames, offset, left, right, scale);
    RunAuxReturn(projekt, master, 1, bus, frames, offset, left, right, scale);
  }
}

// The count is in values of one channel, and the gain has 16 fraction bits: 32768 turns 1000 into
// 500. The product is 64-bit because a full-scale sample at twice unity no longer fits 32 bits.
// The shift rounds down, so -1 at half gain stays -1.
void ScaleChannel16(int16_t* buffer, int32_t count, int32_t gain16, int32_t step) {
  int32_t clips = 0;
  for (int64_t i = 0; i < int64_t{count} * step; i += step)
    buffer[i] = SaturateToInt16((int64_t{buffer[i]} * gain16) >> 16, clips);
  ClipCount += clips;
}

void ScaleChannelFloat(float* buffer, int32_t count, float gain, int32_t step) {
  for (int64_t i = 0; i < int64_t{count} * step; i += step) buffer[i] *= gain;
}

// Works on interleaved stereo, with 32768 as unity. The product is 32-bit, so the level must stay
// within 65535 either way.
void AddScaled16(int16_t* destination, const int16_t* source, int32_t frames, int32_t level) {
  int32_t clips = 0;
  for (int32_t i = 0; i < 2 * frames; ++i) {
    const int32_t product = (int32_t{source[i]} * level) >> 15;
    const int32_t sum = destination[i] + product;
    if (sum > 32767 || sum < -32768) {
      ++clips;
      // The destination was in range before, so the sum can only overflow in the direction of the
      // product, whose sign picks the limit: 30000 plus 5000 gives 32767.
      destination[i] = product > 0 ? 32767 : -32768;
    } else {
      destination[i] = static_cast<int16_t>(sum);
    }
  }
  ClipCount += clips;
}

void InitTrackMixChannel(SampleInfo* track) {
  if (!track) return;
  // The reset below overwrites the whole channel record, so the pointer is carried across it;
  // otherwise the equaliser record would leak.
  void* equaliser = track->si_MixChannel.mc_EqFilters[0];
  track->si_MixChannel = MixChannelRecord{};
  track->si_MixChannel.mc_EqFilters[0] = equaliser;
  track->si_MixChannel.mc_State |= MIXCHANNEL_ON;
  track->si_MixChannel.mc_Volume = 32767;
  track->si_Volume = 32767;
  track->si_AuxSend1 = track->si_AuxSend2 = 0;
  // At -32768 AuxSendRamp gives a mono track a right factor of 0, so its ramped sends go to the
  // left side only.
  track->si_Pan = track->si_Channels == 2 ? 0 : -32768;
}

// Also resets a mixer that already exists, with all its tracks, and keeps the master record at its
// address.
MixMaster* InitProjectMixer(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  ForEachTrack(projekt, [](SampleInfo* track) { InitTrackMixChannel(track); });
  if (!projekt->pi_MixMaster) projekt->pi_MixMaster = new MixMaster{};
  MixMaster* master = projekt->pi_MixMaster;
  // The lines must be freed first, since the assignment below wipes the only pointer to them. For
  // a record just made that pointer is null.
  FreeReverb(&master->mm_Reverb);
  *master = MixMaster{};
  master->mm_VolumeLeft = master->mm_VolumeRight = 1.0f;
  master->mm_Aux1Level = master->mm_Aux2Level = 1.0f;
  // These are settings only; the lines themselves are not set up here.
  master->mm_Reverb.rv_RoomSizeMs = 20.0f;
  master->mm_Reverb.rv_ReverbTimeMs = 1500.0f;
  master->mm_Reverb.rv_DryGain = 0.0f;
  master->mm_Reverb.rv_DampingFactor = 0.75f;
  master->mm_Flags |= MIX_DEFAULT_FLAGS;
  const SampleInfo* first = FirstTrack(projekt);
  if (first && first->si_Channels == 2) master->mm_Flags |= MIX_STEREO_FLAGS;
  return master;
}

void FreeTrackMixBuffers(SampleInfo* track) {
  if (!track) return;
  delete static_cast<TrackEqualiser*>(track->si_MixChannel.mc_EqFilters[0]);
  track->si_MixChannel.mc_EqFilters[0] = nullptr;
}

// The pointer is cleared, so a second call does nothing and InitProjectMixer can make a new
// record.
void FreeProjectMixer(ProjektInfo* projekt) {
  if (!projekt || !projekt->pi_MixMaster) return;
  ForEachTrack(projekt, [](SampleInfo* track) { FreeTrackMixBuffers(track); });
  FreeReverb(&projekt->pi_MixMaster->mm_Reverb);
  delete projekt->pi_MixMaster;
  projekt->pi_MixMaster = nullptr;
}

// Bypass is not looked at, so a reverb that is on but bypassed is set up too. The mixdown's undo
// relies on this call after it restores a master record whose line memory is null.
void ResetMasterReverb(ProjektInfo* projekt) {
  MixMaster* master = GetMixMaster(projekt);
  if (master && (master->mm_Flags & (MIX_AUX1_REVERB | MIX_AUX2_REVERB))) InitReverb(projekt, &master->mm_Reverb);
}
