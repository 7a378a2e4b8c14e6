// The master section of a movie's mixer as the movie keeps it: volume, the
// two channel factors, five equaliser bands as the user sets them (gain,
// frequency, width), the compressor and parametric band blocks, the three
// master effect chains and the two plug-in tables. The real-time mixer runs
// on its own record (audio/output/MixerStrips.h, filter states instead of
// band settings); ToAudioMixMaster and FromAudioMixMaster are the one place
// where the two meet.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct MixChannelRecord;
struct MixMaster;  // the mixer's own record

namespace master_mixer {

constexpr int32_t kEqBands = 5;
constexpr int32_t kBandBlocks = 5;
constexpr int32_t kBandBlockBytes = 60;
constexpr int32_t kCompressorBytes = 116;
constexpr int32_t kPlugInEntries = 48;
// Room kept between the blocks for the settings of the effect framework.
constexpr int32_t kFurtherSettingsBytes = 64;

// The send buffers the flags switch on; 0x10 keeps the master out of the
// send mixing.
constexpr uint32_t MM_SEND_BUFFER_A = 0x200;
constexpr uint32_t MM_SEND_BUFFER_B = 0x400;
constexpr uint32_t MM_SKIP_SEND_MIXING = 0x10;

// One band; the project file keeps it as 16 bytes ("teq1" to "teq5").
struct EqBandSetting {
  float ebs_Gain;       // dB, -20..+20; 0 leaves the band out
  float ebs_Frequency;  // Hz
  float ebs_Width;      // octaves
  float ebs_Reserved;
};
static_assert(sizeof(EqBandSetting) == 16);

struct PlugInEntry {
  void* pe_Effect;
  uint32_t pe_Flags;
  int32_t pe_Reserved;
};

struct MixMaster {
  uint32_t mm_Flags;
  float mm_VolumeLeft;  // linear; the fader writes 10^(dB / 20)
  float mm_VolumeRight;
  float mm_ChannelFactorLeft;  // twice the second master control (0..1)
  float mm_ChannelFactorRight;
  EqBandSetting mm_EqBands[kEqBands];
  uint8_t mm_Compressor[kCompressorBytes];  // "comp"
  uint8_t mm_Further1[kFurtherSettingsBytes];
  uint8_t mm_BandBlocks[kBandBlocks][kBandBlockBytes];  // "tpq1" to "tpq5"
  uint8_t mm_Further2[kFurtherSettingsBytes];
  void* mm_MasterChain;  // "mdrx"
  void* mm_EqChainA;     // "q1dx"
  void* mm_EqChainB;     // "q2dx"
  uint8_t mm_Further3[kFurtherSettingsBytes];
  PlugInEntry mm_PlugInsA[kPlugInEntries];
  uint8_t mm_Further4[kFurtherSettingsBytes];
  PlugInEntry mm_PlugInsB[kPlugInEntries];
  uint8_t mm_Further5[kFurtherSettingsBytes];
};

// Everything zero, then volume 0.5 (-6 dB) on both sides and the channel
// factors 1.0.
MixMaster* InitMixMaster(MixMaster* record);
// Band defaults: gain 0, width 1, frequencies 100, 1000, 10000 Hz, then
// 5000 Hz for every further band. Answers count (0 for count <= 0).
int32_t InitEqBands(EqBandSetting* bands, int32_t count);

// The movie's mixer record for channel 0 or 0xFFFF (the master), else null.
::MixMaster* GetMixMaster(ProjektInfo* projekt, int32_t channel);

// The two program-wide records, ready before first use.
MixMaster* InitGlobalMixMasterA();
MixMaster* InitGlobalMixMasterB();
// The default channel strip: audible (64), full volume, panned hard left
// (the value a mono track starts with).
void InitDefaultMixChannel(MixChannelRecord* channel);
const MixChannelRecord& DefaultMixChannel();
// Send buffer 0 or 1, null for any other index.
void* GetSendBuffer(int32_t index);

// Writes the record into the mixer's record: flags, volumes, channel
// factors, and each band's gain with its peaking filter at the sample rate
// (the filter states stay). A band of gain 0 is left out by the mixer.
void ToAudioMixMaster(const MixMaster& record, double sampleRate, ::MixMaster* mixer);
// Reads back what the mixer's record holds (flags, volumes, factors, band
// gains); the bands' frequencies and widths stay as the record has them.
void FromAudioMixMaster(const ::MixMaster& mixer, MixMaster* record);

}  // namespace master_mixer
