// The mixer records of a movie and what the renderer does with them for each
// block: the master record (volume, five equaliser bands, aux returns with
// the built-in reverb), each track's channel strip (three equaliser bands)
// and the sends of the tracks into the two aux buses.
#pragma once

#include <cstdint>

#include "audio/output/MixerDsp.h"

struct ProjektInfo;
struct SampleInfo;

// MixMaster flags.
constexpr uint32_t MIX_MASTER_MUTED = 0x2;
constexpr uint32_t MIX_NO_AUX_SENDS = 0x10;
constexpr uint32_t MIX_EFFECTS_BYPASS = 0x20;
constexpr uint32_t MIX_AUX1_SEND = 0x200;
constexpr uint32_t MIX_AUX2_SEND = 0x400;
constexpr uint32_t MIX_MASTER_CHAIN = 0x800;
constexpr uint32_t MIX_AUX1_RETURN = 0x1000;
constexpr uint32_t MIX_AUX2_RETURN = 0x2000;
constexpr uint32_t MIX_AUX1_REVERB = 0x2000000;
constexpr uint32_t MIX_AUX2_REVERB = 0x4000000;
constexpr uint32_t MIX_AUX1_REVERB_BYPASS = 0x8000000;
constexpr uint32_t MIX_AUX2_REVERB_BYPASS = 0x10000000;
// The flags a new movie's mixer gets (aux 1 send and return, reverb on aux 1
// but bypassed), and those a stereo first track adds.
constexpr uint32_t MIX_DEFAULT_FLAGS = 0xA001200;
constexpr uint32_t MIX_STEREO_FLAGS = 0x81;

// Mixer channel flags (si_MixChannel.mc_State).
constexpr uint32_t MIXCHANNEL_ON = 0x40;
constexpr uint32_t MIXCHANNEL_CHAIN = 0x800;

constexpr int32_t kMasterEqBands = 5;
constexpr int32_t kTrackEqBands = 3;
constexpr int32_t kPeakSlots = 10;

struct MixMaster {
  uint32_t mm_Flags;
  float mm_VolumeLeft;  // 1.0 unity
  float mm_VolumeRight;
  float mm_Aux1Level;
  float mm_Aux2Level;
  float mm_EqGain[kMasterEqBands];  // 0: band off
  EqBand mm_EqBands[kMasterEqBands];
  int32_t mm_PeakLeft[kPeakSlots];
  int32_t mm_PeakRight[kPeakSlots];
  ReverbState mm_Reverb;
};

// A track's channel effect settings in their order, and the gains of their
// four equaliser bands (0: off). A new track's and a reset's values are the
// defaults; no strip control edits them and the renderer applies none yet.
constexpr int32_t kChannelEffectValues = 8;
constexpr int32_t kChannelEffectBands = 4;
struct ChannelEffects {
  float ce_Values[kChannelEffectValues] = {50.0f, 150.0f, -10.0f, 1.0f, -100.0f, 0.0f, -20.0f, 1.0f};
  float ce_EqGain[kChannelEffectBands] = {};
};

// The mixer data of a track: its equaliser bands, the states of the
// envelope-driven filters (soft left, soft right, hard left, hard right) and
// its channel effect settings.
struct TrackEqualiser {
  EqBand te_Bands[kTrackEqBands];
  ResonatorState te_Filters[4];
  ChannelEffects te_Effects;
};

void ClearAuxSendBuffers(ProjektInfo* projekt, int32_t frames);
// The track mix and the aux buffers from frame `offset`.
int32_t AddTrackToAuxSends(ProjektInfo* projekt, SampleInfo* track, void* bus, const void* trackMix, int32_t frames,
                           int32_t position, int32_t offset = 0);
// Ramps 0..16384 (unity), stepping per frame; a mono track pans the send.
void AuxSendRamp(SampleInfo* track, void* auxBuffer, const void* source, int32_t count, int32_t from, int32_t to);
void AuxSendConstant(void* auxBuffer, const void* source, int32_t count, float level);

void TrackStrip16(ProjektInfo* projekt, int32_t trackIndex, int32_t channels, SampleInfo* track, int16_t* buffer,
                  int32_t frames);
void TrackStripFloat(ProjektInfo* projekt, int32_t trackIndex, int32_t channels, SampleInfo* track, float* buffer,
                     int32_t frames);
// The bus starts at the stretch; the aux buffers are read from frame
// `offset` of the block.
void MasterStrip16(ProjektInfo* projekt, int16_t* bus, void* second, int32_t frames, int32_t meterIndex,
                   int32_t offset = 0);
// flags: 0x2 aux returns, 0x4 equaliser and master chain, 0x8 master volume.
void MasterStripFloat(ProjektInfo* projekt, float* bus, void* second, int32_t frames, int32_t meterIndex, double rate,
                      uint32_t flags, int32_t offset = 0);

void ScaleChannel16(int16_t* buffer, int32_t count, int32_t gain16, int32_t step);
void ScaleChannelFloat(float* buffer, int32_t count, float gain, int32_t step);
void AddScaled16(int16_t* destination, const int16_t* source, int32_t frames, int32_t level);

void InitTrackMixChannel(SampleInfo* track);
MixMaster* InitProjectMixer(ProjektInfo* projekt);
void FreeTrackMixBuffers(SampleInfo* track);
void FreeProjectMixer(ProjektInfo* projekt);
void ResetMasterReverb(ProjektInfo* projekt);
MixMaster* GetMixMaster(ProjektInfo* projekt);
// The equaliser records of a track (made on first use).
TrackEqualiser* GetTrackEqualiser(SampleInfo* track);
// Frame-cache bypass: a mixdown or wave export runs, so a muted master still
// sounds.
void EnterMixdownRender(bool enter);
bool IsMixdownRendering();
